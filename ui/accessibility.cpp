// The machine for a screen reader: accessible names, the picture buttons as
// buttons, and the announcements of the game through the status object.
#include "accessibility.h"

#include <QAccessible>
#include <QAccessibleValueInterface>
#include <QAccessibleWidget>
#include <QLoggingCategory>
#include <algorithm>
#include <climits>

#include "bonus.h"
#include "gamble.h"

// Debug messages in this category are off unless logging rules enable them, so the qCDebug in
// announce normally prints nothing.
Q_LOGGING_CATEGORY(lcSay, "zarn.announce", QtWarningMsg)

namespace zarn {

namespace {

// Marks the machine window, whose children the reader reads.
constexpr const char* kReader = "zarn.reader";

// What a reader skips is not valid to it: a control marked so (skipreader:
// the hidden spin trigger, the shadows), and a picture that is neither a
// button nor named (the payline markers, the stars, the flasher boxes),
// decoration whose words are said elsewhere.
bool readable(QAccessibleInterface* a) { return a && a->isValid(); }

// A container whose children are those a reader reads.
class ReadingContainer : public QAccessibleWidget {
 public:
  using QAccessibleWidget::QAccessibleWidget;
  // Counts only the readable children, so the reader's indexes refer to this filtered list and not
  // to the widget's own child order.
  int childCount() const override { return static_cast<int>(kids().size()); }
  QAccessibleInterface* child(int i) const override {
    // The filtered list is rebuilt on every call, so a child that becomes valid or invalid later
    // is picked up without any notification.
    const std::vector<QAccessibleInterface*> k = kids();
    return i >= 0 && i < static_cast<int>(k.size()) ? k[static_cast<std::size_t>(i)] : nullptr;
  }
  // A child that is not readable is not in the list and gets -1, as an unknown child does.
  int indexOfChild(const QAccessibleInterface* c) const override {
    const std::vector<QAccessibleInterface*> k = kids();
    const auto at = std::find(k.begin(), k.end(), c);
    return at == k.end() ? -1 : static_cast<int>(at - k.begin());
  }
  QAccessibleInterface* childAt(int x, int y) const override {
    // Hit testing goes through the widget's own lookup, then drops a hit on a decoration so the
    // reader finds nothing there.
    QAccessibleInterface* c = QAccessibleWidget::childAt(x, y);
    return readable(c) ? c : nullptr;
  }

 private:
  // Walks every child of the base widget and keeps the valid ones in their original order.
  std::vector<QAccessibleInterface*> kids() const {
    std::vector<QAccessibleInterface*> out;
    const int n = QAccessibleWidget::childCount();
    for (int i = 0; i < n; ++i)
      if (QAccessibleInterface* c = QAccessibleWidget::child(i); readable(c)) out.push_back(c);
    return out;
  }
};

// A picture box that takes the focus is a button: pressing it from the
// screen reader presses it as a click would. A named one is a picture.
// (Asked as it is read: a box may be asked for before it is made a button.)
// A decorative one is not valid to the reader: not in the tree, and its
// showing and hiding (a star's every frame) raise no events.
class PictureBoxAccess : public ReadingContainer {
 public:
  explicit PictureBoxAccess(PictureBox* b) : ReadingContainer(b, QAccessible::Graphic) {}
  bool isValid() const override {
    if (!ReadingContainer::isValid()) return false;
    // A box counts for the reader when it is a button, has an accessible name, or holds child
    // objects; anything else is left out of the tree.
    return box()->button() || !box()->accessibleName().isEmpty() || box()->children().size() > 0;
  }
  // Asked on each call, so a box that becomes a button after its interface was made reads as a
  // button from then on.
  QAccessible::Role role() const override { return box()->button() ? QAccessible::Button : QAccessible::Graphic; }
  QStringList actionNames() const override {
    QStringList names = QAccessibleWidget::actionNames();
    // The press action is put first in the list.
    if (box()->button()) names.prepend(pressAction());
    return names;
  }
  void doAction(const QString& action) override {
    // Checks again that the box is a button, so a stale press on a box that is no longer one goes
    // to the widget's default handling and does not press it.
    if (action == pressAction() && box()->button()) box()->press();
    else QAccessibleWidget::doAction(action);
  }

 private:
  // The factory makes this interface only for PictureBox objects, so the cast holds.
  PictureBox* box() const { return static_cast<PictureBox*>(widget()); }
};

// The status object: its name and its text are the last announcement, its
// value their count. A new announcement replaces the text, and the event
// carries the words, so that a reader that runs behind hears each one and
// not whatever the object says when it gets round to asking.
class StatusAccess : public QAccessibleWidget, public QAccessibleValueInterface, public QAccessibleTextInterface {
 public:
  explicit StatusAccess(StatusLine* s) : QAccessibleWidget(s, QAccessible::StatusBar) {}
  QString text(QAccessible::Text t) const override {
    // The value role gives the plain words, matching the text interface below.
    if (t == QAccessible::Value) return line()->text();
    // Named by its words, or, before the first, by what it is.
    if (t == QAccessible::Name) return line()->text().isEmpty() ? line()->accessibleName() : line()->text();
    return QAccessibleWidget::text(t);
  }
  // Exposes the value and text interfaces from this one object, so the reader can ask for the
  // count and the words without separate objects.
  void* interface_cast(QAccessible::InterfaceType t) override {
    if (t == QAccessible::ValueInterface) return static_cast<QAccessibleValueInterface*>(this);
    if (t == QAccessible::TextInterface) return static_cast<QAccessibleTextInterface*>(this);
    return QAccessibleWidget::interface_cast(t);
  }
  QVariant currentValue() const override { return line()->count(); }
  void setCurrentValue(const QVariant&) override {}
  // The count is never negative and grows by one per announcement, so the range runs from 0 to
  // INT_MAX in steps of 1.
  QVariant maximumValue() const override { return INT_MAX; }
  QVariant minimumValue() const override { return 0; }
  QVariant minimumStepSize() const override { return 1; }

  // Read-only text without a caret or a selection.
  QString text(int start, int end) const override { return line()->text().mid(start, end - start); }
  // Text offsets cover the whole announcement, and there is no caret or selection: every caret,
  // selection and point query gives 0, empty or -1.
  int characterCount() const override { return static_cast<int>(line()->text().size()); }
  int cursorPosition() const override { return 0; }
  void setCursorPosition(int) override {}
  void selection(int, int* start, int* end) const override { *start = *end = 0; }
  int selectionCount() const override { return 0; }
  void addSelection(int, int) override {}
  void removeSelection(int) override {}
  void setSelection(int, int, int) override {}
  QRect characterRect(int) const override { return {}; }
  int offsetAtPoint(const QPoint&) const override { return -1; }
  void scrollToSubstring(int, int) override {}
  // The whole text is reported as one run with no attributes.
  QString attributes(int, int* start, int* end) const override {
    *start = 0;
    *end = characterCount();
    return {};
  }

 private:
  StatusLine* line() const { return static_cast<StatusLine*>(widget()); }
};

// A notification: its name is its words.
class NoticeAccess : public QAccessibleWidget {
 public:
  explicit NoticeAccess(Notice* n) : QAccessibleWidget(n, QAccessible::Notification) {}
  QString text(QAccessible::Text t) const override {
    // The notification's name is read from its text on every request, so it always gives the words
    // of the last say.
    if (t == QAccessible::Name) return static_cast<Notice*>(widget())->text();
    return QAccessibleWidget::text(t);
  }
};

// The marked window is checked first, so it gets the filtering container; status line, notices and
// picture boxes follow by type. nullptr leaves any other object to Qt's own interfaces.
QAccessibleInterface* accessfactory(const QString&, QObject* o) {
  // The property is set by machine() before the window's interface is first asked for.
  if (o->property(kReader).toString() == "machine")
    return new ReadingContainer(static_cast<QWidget*>(o), QAccessible::Client);
  if (auto* s = dynamic_cast<StatusLine*>(o)) return new StatusAccess(s);
  if (auto* n = dynamic_cast<Notice*>(o)) return new NoticeAccess(n);
  if (auto* b = dynamic_cast<PictureBox*>(o)) return new PictureBoxAccess(b);
  return nullptr;
}

// Singular only for exactly 1: coins(1) gives "1 coin", while coins(0) and coins(2) give "0 coins"
// and "2 coins".
QString coins(std::int64_t n) { return QString::number(n) + (n == 1 ? " coin" : " coins"); }
QString dollars(std::int64_t n) { return spokenmoney(n); }

// Announcements reuse these notification objects in turn.
constexpr int kNotices = 4;

// Index 0 stands for any suit outside 1 to 4; gamblecard maps such suits to it.
const char* const kSuitNames[5] = {"", "hearts", "clubs", "diamonds", "spades"};

// Before the first control is named: an interface made for it meanwhile
// would be kept.
void installfactory() {
  // The static local runs its initializer once, so the factory is installed a single time however
  // many status lines, notices or machine windows call this.
  static const bool installed = [] {
    QAccessible::installFactory(accessfactory);
    return true;
  }();
  (void)installed;
}

}  // namespace

QStringList paytablerows() {
  // Indexed by the Symbol value, so this order must match the enum's first kPayingSymbols symbols.
  static const char* const names[kPayingSymbols] = {"Ship",    "Caravan", "Passport", "Plane", "Suitcase",
                                                    "Dancer",  "Balloon", "King",     "Queen", "Jack"};
  QStringList rows;
  for (int sym = 0; sym < kPayingSymbols; ++sym) {
    QStringList pays;
    // Runs are listed from 5 down to 2, and a run that pays 0 is left out; a symbol that pays only
    // 3, 4 and 5 of a kind lists three entries.
    for (int run = 5; run >= 2; --run)
      if (const int pay = linepay(static_cast<Symbol>(sym), run); pay > 0)
        pays << QString("%1 pay %2").arg(run).arg(pay);
    rows << QString("%1: %2 times the line bet").arg(names[sym], pays.join(", "));
  }
  QStringList scatter;
  // The scatter's pays are listed the same way, largest count first, skipping counts that pay 0.
  for (int n = 5; n >= 2; --n)
    if (const int f = scatterfactor(n); f > 0) scatter << QString("%1 pay %2").arg(n).arg(f);
  rows << "Sunset, the scatter: anywhere in view, " + scatter.join(", ") +
              " times the total bet; 3 or more start free spins";
  rows << "Island, the wild: on reels 2, 3 and 4 only, stands for every paying symbol and pays nothing by itself. "
          "Lines pay from the leftmost reel";
  return rows;
}

StatusLine::StatusLine(QWidget* parent) : QWidget(parent) {
  // The factory goes in before the accessible name is set, so the interface made for this widget
  // is StatusAccess.
  installfactory();
  // No mouse input and no focus: the widget is only for the reader and never takes a click or Tab
  // from the player.
  setAttribute(Qt::WA_TransparentForMouseEvents);
  setFocusPolicy(Qt::NoFocus);
  setGeometry(0, 0, 1, 1);
  setAccessibleName("Announcements");
}

void StatusLine::say(const QString& text) {
  // The old text is kept so the update event can carry both the replaced and the new words.
  const QString before = text_;
  text_ = text;
  // The count goes up even when the words repeat, so the value change still signals a new
  // announcement.
  ++count_;
  // Three events in turn: the text replaced at offset 0, the name (which is the text once there is
  // any), then the value with the new count.
  QAccessibleTextUpdateEvent replaced(this, 0, before, text);
  QAccessible::updateAccessibility(&replaced);
  QAccessibleEvent named(this, QAccessible::NameChanged);
  QAccessible::updateAccessibility(&named);
  QAccessibleValueChangeEvent valued(this, count_);
  QAccessible::updateAccessibility(&valued);
}

Notice::Notice(QWidget* parent) : QWidget(parent) {
  installfactory();
  setAttribute(Qt::WA_TransparentForMouseEvents);
  setFocusPolicy(Qt::NoFocus);
  setGeometry(0, 0, 1, 1);
  // Hidden until its first say, so no notification shows before there are words for it.
  hide();
}

void Notice::say(const QString& text) {
  // Hiding before the words change and showing after raises a fresh show with the new name, even
  // when the notice was already visible.
  hide();
  text_ = text;
  show();
}

namespace {
QWidget* machine(QWidget& window) {
  // Sets the mark and installs the factory before returning, so the StatusLine constructor runs
  // with both in place; returning the window lets this happen inside the initializer list.
  window.setProperty(kReader, "machine");
  installfactory();
  return &window;
}
}  // namespace

// Relies on the members being declared in the order m_, c_, status_, so the window is marked
// before the status line is made as its child.
Accessibility::Accessibility(Shared& m) : m_(m), c_(m.c), status_(new StatusLine(machine(m.window))) {
  // The notices belong to the window, and Qt deletes them with it.
  for (int i = 0; i < kNotices; ++i) notices_.push_back(new Notice(&m.window));
}

// Must run after the controls exist, since it writes through every pointer in c_ without checking
// for null.
void Accessibility::name() {
  m_.window.setAccessibleName("Zarn video slots");
  const std::pair<MeterLabel*, const char*> meters[] = {
      {c_.panelbank, "Credit in coins"},  {c_.Lblcredit, "Credit"},         {c_.lbllines, "Lines"},
      {c_.lblbet, "Bet per line"},        {c_.lbllast, "Total bet in coins"}, {c_.lbltotallast, "Total bet"},
      {c_.LABWIN, "Win in coins"},        {c_.lblwin, "Win"},               {c_.lblgrand, "Grand jackpot"},
      {c_.lblmajor, "Major jackpot"},     {c_.lblminor, "Minor jackpot"},   {c_.spinsleft, "Feature"},
      {c_.lbljackpotwon, "Jackpot prize"}, {c_.lblwinsx, "Multiplier"},     {c_.lblspinswon, "Free spins offered"},
      {c_.risklab, "Gamble"},             {c_.lblsuit, "Suit bet"},         {c_.lblblackred, "Colour bet"},
  };
  for (const auto& [meter, caption] : meters) meter->setCaption(caption);
  const std::pair<PictureBox*, const char*> buttons[] = {
      {c_.coinsin, "Insert credit"},      {c_.payline, "Lines"},          {c_.btnbet, "Bet"},
      {c_.btnspin, "SPIN"},               {c_.doublebutton, "Gamble"},    {c_.autoplayon, "Autoplay"},
      {c_.btnoptions, "Options"},         {c_.btnopenmenu, "Menu"},       {c_.takewin, "Take win"},
      {c_.btnunloadpays, "Close pay table"}, {c_.Btnreturn2game, "Return to game"},
      {c_.btnaccept, "Accept"},           {c_.btnreject, "Reject"},       {c_.about, "About"},
      {c_.mnuviewpaytable, "Pay table"},  {c_.viewpaylines, "View paylines"}, {c_.xit, "Exit"},
      {c_.suitbet[1], "Hearts"},          {c_.suitbet[2], "Clubs"},       {c_.suitbet[3], "Diamonds"},
      {c_.suitbet[4], "Spades"},          {c_.betred, "Red"},             {c_.cancelbet, "Take win"},
      {c_.betblack, "Black"},
  };
  for (const auto& [button, label] : buttons) {
    button->setAccessibleName(label);
    // A tooltip, when there is one, becomes the reader's description, so the reader hears both the
    // short name and the tip.
    if (!button->toolTip().isEmpty()) button->setAccessibleDescription(button->toolTip());
  }
  c_.pannomoney->setAccessibleName("Not enough credit");
  c_.pansave->setAccessibleName("Saving");
  // The reels are indexed 1 to 5, as are the suit bets 1 to 4 above.
  for (int r = 1; r <= 5; ++r) c_.Picture[r]->setAccessibleName(QString("Reel %1").arg(r));
  c_.pandouble->setAccessibleName("Gamble panel");
  c_.menupic->setAccessibleName("Menu");
  c_.panfreespin->setAccessibleName("Button bar");
  const QStringList rows = paytablerows();
  // Fills no more rows than there are row labels or pay table lines, whichever is fewer.
  for (int i = 0; i < Controls::kPayRows && i < rows.size(); ++i) c_.payrows[static_cast<std::size_t>(i)]->setText(rows[i]);
  // Runs after the captions are in place.
  m_.refreshcreditmeters();
}

void Accessibility::announce(const QString& text) {
  // Every announcement is kept in said_, oldest first, for as long as this object lives.
  said_.push_back(text);
  qCDebug(lcSay) << text;
  status_->say(text);
  // The previous notice is hidden before the next one shows, so only one shows at a time.
  if (shown_) shown_->hide();
  shown_ = notices_[next_];
  // Round robin: with four notices, announcements 1 to 5 use notices 0, 1, 2, 3, then 0 again.
  next_ = (next_ + 1) % notices_.size();
  shown_->say(text);
}

// ---- What happened ----

void Accessibility::spinsettled(const Settlement& settled, const MachineState& s) {
  QString result;
  // A settlement marked as no win, or a spin win of zero or less, is said as "No win" whatever
  // else happened.
  if (settled.nowin || s.spinwin <= 0) {
    result = "No win";
  } else {
    int lines = 0;
    // Counts lines up to the number played, capped at kLines, whose result is at least 1.
    for (int L = 1; L <= std::min<int>(s.lines, kLines); ++L) lines += s.lineresult[L] >= 1;
    result = "Win " + coins(s.spinwin);
    if (lines > 0) result += QString(" on %1 line%2").arg(lines).arg(lines == 1 ? "" : "s");
    // Example: a win of 40 on 2 lines with 3 scatters is said as "Win 40 coins on 2 lines and
    // scatters"; with no winning line it ends "from scatters".
    if (s.scattercount >= 2) result += lines > 0 ? " and scatters" : " from scatters";
  }
  if (settled.freespin)
    result = QString("Free spin %1 of %2: %3").arg(s.freespinsplayed).arg(s.freespinsawarded).arg(result.toLower());
  announce(result);
}

void Accessibility::autoplaystarted() { announce("Autoplay on"); }

void Accessibility::autoplayended() { announce("Autoplay off"); }

void Accessibility::stakechanged(bool lines) {
  const MachineState& s = m_.st;
  // true speaks the line count ("5 lines"), false the bet per line ("Bet 2 coins a line"); both
  // end with the total bet in dollars.
  const QString stake = lines ? QString("%1 line%2").arg(s.lines).arg(s.lines == 1 ? "" : "s")
                              : QString("Bet %1 coin%2 a line").arg(s.betperline).arg(s.betperline == 1 ? "" : "s");
  announce(stake + ", total bet " + dollars(totalbet(s)));
}

void Accessibility::freespinswon() { announce("Free spins won"); }

void Accessibility::offer(int spins) {
  announce(QString("The wheel offers %1 free spins: Accept or Reject").arg(spins));
}

void Accessibility::seriesstarts() {
  const MachineState& s = m_.st;
  // Spins still to play are the awarded minus the played: 15 awarded and 0 played at a multiplier
  // of 3 gives "15 spins, all wins times 3".
  announce(QString("Free spins begin: %1 spins, all wins times %2")
               .arg(s.freespinsawarded - s.freespinsplayed)
               .arg(s.multiplier));
}

void Accessibility::seriesends() { announce("Free spins over: " + coins(m_.st.featurewin) + " won. Take win"); }

void Accessibility::tookwin(std::int32_t paid) { announce("Took win: " + coins(paid)); }

void Accessibility::jackpottime() { announce("Jackpot time"); }

void Accessibility::jackpotprize() {
  const MachineState& s = m_.st;
  const int cell = s.jackpotcell;
  // A cell outside 1 to 16 is spoken as the ten-times-bet prize.
  const Prize prize = cell >= 1 && cell <= 16 ? boardcells[cell].prize : Prize::betx10;
  QString what;
  switch (prize) {
    case Prize::betx10: what = "bet times 10"; break;
    case Prize::betx20: what = "bet times 20"; break;
    case Prize::betx30: what = "bet times 30"; break;
    case Prize::grand: what = "grand jackpot"; break;
    case Prize::major: what = "major jackpot"; break;
    case Prize::minor: what = "minor jackpot"; break;
  }
  announce("Jackpot time prize: " + what + ", " + dollars(s.jackpotprize));
}

void Accessibility::gamblecard(int suit, bool won) {
  // A suit outside 1 to 4 takes the index-0 name; the colour comes from redsuit with the suit as
  // given.
  const QString card = QString("Card: %1, %2. ").arg(kSuitNames[suit >= 1 && suit <= 4 ? suit : 0], redsuit(suit) ? "red" : "black");
  // On a win the reader hears the amount now at risk.
  announce(card + (won ? "You win: " + coins(m_.st.atrisk) + " at risk" : QString("You lose")));
}

void Accessibility::gambletaken(std::int32_t paid) { announce("Took win: " + coins(paid)); }

void Accessibility::spinrefused(Refusal why) {
  switch (why) {
    // Each listed refusal returns after its words.
    case Refusal::nocredit: announce("Not enough credit for this bet"); return;
    case Refusal::creditfull: announce("Spin refused: the credit is full"); return;
  }
}

// Any other refusal is announced word for word.
void Accessibility::refused(const QString& why) { announce(why); }

}  // namespace zarn
