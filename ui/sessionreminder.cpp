#include "sessionreminder.h"

#include <QKeyEvent>

#include "machinestyle.h"
#include "speeds.h"

namespace zarn {

namespace {
// The space bar is the machine's spin key: a panel that asks for an answer
// is never answered by it (a player presses it to spin, unread). Return on
// the focused button answers.
class NoSpaceKey : public QObject {
 public:
  using QObject::QObject;

 protected:
  bool eventFilter(QObject* o, QEvent* e) override {
    if (e->type() == QEvent::KeyPress || e->type() == QEvent::KeyRelease)
      if (static_cast<QKeyEvent*>(e)->key() == Qt::Key_Space) return true;
    return QObject::eventFilter(o, e);
  }
};
}  // namespace

namespace {
// The panel's look is the machine's other panels' (pannomoney, pansave).
const FontSpec kTitleFont{"Comic Sans MS", 15.75, true};
const FontSpec kBodyFont{"Comic Sans MS", 11.25, true};
const FontSpec kButtonFont{"Comic Sans MS", 9.75, true};
constexpr int kMinuteMs = 60 * 1000;
}  // namespace

SessionReminder::SessionReminder(Shared& m, Presses& presses) : m_(m), c_(m.c), presses_(presses) {
  tmrsession = m_.sv.clock.timer("tmrsession", speeds::kSessionCheckMs, [this] { tick(); });
}

void SessionReminder::build() {
  QWidget* window = c_.window;
  auto place = [this](QWidget* w, QRect twips, const FontSpec& font) {
    c_.placed.push_back({w, twips});
    c_.fonts.push_back({w, font});
  };
  cover_ = new QWidget(window);
  c_.placed.push_back({cover_, QRect(0, 0, 12000, 9000)});
  cover_->hide();
  // The cabinet's blue glass in gold, as the no-credit panel.
  panel_ = new PanelLabel(cover_, "panel.reminder");
  place(panel_, QRect(2580, 1650, 6840, 3900), kBodyFont);
  new DropShadow(cover_, panel_, [this] { return c_.zoom; }, 150, 60);
  panel_->raise();  // the panel never shows or hides itself (the cover does): over its shadow from the start
  title_ = new QLabel("SESSION REMINDER", panel_);
  title_->setAlignment(Qt::AlignCenter);
  title_->setStyleSheet("QLabel { background: transparent; color: #FFD54A; }");
  place(title_, QRect(60, 150, 6720, 480), kTitleFont);
  body_ = new QLabel(panel_);
  body_->setAlignment(Qt::AlignCenter);
  body_->setStyleSheet("QLabel { background: transparent; color: #FFFFFF; }");
  place(body_, QRect(60, 720, 6720, 2100), kBodyFont);
  btncontinue_ = new QPushButton("CONTINUE", panel_);
  place(btncontinue_, QRect(600, 3000, 2580, 600), kButtonFont);
  btnstop_ = new QPushButton("STOP AUTOPLAY", panel_);
  place(btnstop_, QRect(3660, 3000, 2580, 600), kButtonFont);
  auto* nospace = new NoSpaceKey(panel_);
  for (QPushButton* b : {btncontinue_, btnstop_}) {
    b->setStyleSheet(machinebuttonstyle());
    b->installEventFilter(nospace);
  }
  QObject::connect(btncontinue_, &QPushButton::clicked, window, [this] { answercontinue(); });
  QObject::connect(btnstop_, &QPushButton::clicked, window, [this] { answerstop(); });
}

void SessionReminder::begin() {
  startsession();
  tmrsession->start();
}

void SessionReminder::startsession() {
  slot_ = m_.currentslot;
  sessionstart_ = lastanswer_ = m_.sv.clock.now();
  creditstart_ = m_.st.bank;
  gamesstart_ = m_.st.games;
}

bool SessionReminder::idle() const {
  const MachineState& s = m_.st;
  // A dialog over the machine waits too.
  if (!m_.mode.resting()) return false;
  return s.freespinmode == 0 && s.awardpending == 0 && s.jackpottime == 0;
}

void SessionReminder::tick() {
  // Another player's session begins with the slot; a record cleared by
  // "Delete Current Player" begins a new count of games.
  if (m_.currentslot != slot_ || m_.st.games < gamesstart_) startsession();
  showifdue();
}

bool SessionReminder::showifdue() {
  if (showing()) return true;
  const int minutes = m_.player.limits.reminder;
  if (minutes <= 0) return false;
  if (m_.sv.clock.now() - lastanswer_ < static_cast<long long>(minutes) * kMinuteMs) return false;
  if (!idle()) return false;
  show();
  return true;
}

QString SessionReminder::timeplayed(long long ms) {
  const long long minutes = ms / kMinuteMs;
  if (minutes < 1) return "under a minute";
  if (minutes < 60) return QString("%1 min").arg(minutes);
  return QString("%1 h %2 min").arg(minutes / 60).arg(minutes % 60, 2, 10, QChar('0'));
}

void SessionReminder::show() {
  autoplaywaits_ = m_.st.autoplay != 0;
  // Autoplay waits for the answer.
  if (autoplaywaits_) presses_.autospin(false);
  body_->setText(QString("You have played for %1 in this session.\n\n"
                         "Credit at the start: %2     Credit now: %3\n"
                         "Games played: %4")
                     .arg(timeplayed(m_.sv.clock.now() - sessionstart_))
                     .arg(creditstart_)
                     .arg(m_.st.bank)
                     .arg(std::max<std::int32_t>(0, m_.st.games - gamesstart_)));
  btnstop_->setText(autoplaywaits_ ? "STOP AUTOPLAY" : "QUIT");
  m_.effect(130);
  m_.mode.enter(Mode::reminder);
  cover_->show();
  cover_->raise();
  panel_->show();
  btncontinue_->setFocus();
}

void SessionReminder::answercontinue() {
  if (!showing()) return;
  m_.mode.leave(Mode::reminder);
  cover_->hide();
  lastanswer_ = m_.sv.clock.now();
  m_.window.setFocus();
  if (autoplaywaits_ && m_.st.autoplay > 0) presses_.autospin(true);
  autoplaywaits_ = false;
}

void SessionReminder::answerstop() {
  if (!showing()) return;
  m_.mode.leave(Mode::reminder);
  cover_->hide();
  lastanswer_ = m_.sv.clock.now();
  m_.window.setFocus();
  if (autoplaywaits_) {
    autoplaywaits_ = false;
    if (m_.st.autoplay != 0) presses_.autoplayoff();
    return;
  }
  // Quit: the window closes as through the menu's Exit.
  m_.window.close();
}

}  // namespace zarn
