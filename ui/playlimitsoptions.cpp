/*
 * Builds the options window's group of autoplay limits and session reminder, beside a table of
 * theoretical returns. The constructor lays out combo boxes whose item data holds each limit's
 * value, gives each a caption that carries its accessible name, and connects every change to
 * take(), which copies all the controls into the player's PlayLimits. refresh() goes the other way
 * under filling_, so the signals its selections fire are ignored. It then rebuilds the rich-text
 * return table from the record's lines, bet and payout, and gives each payout button its return as
 * a tooltip.
 */
#include "playlimitsoptions.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QRadioButton>
#include <cmath>

#include "returntable.h"

namespace zarn {

namespace {
// Twips to pixels at 15 twips a pixel, rounded to nearest: 3840 twips gives 256 pixels and 2400
// gives 160.
int px(int twips) { return static_cast<int>(std::lround(twips / 15.0)); }
QRect tw(int l, int t, int w, int h) { return QRect(px(l), px(t), px(w), px(h)); }

// The payout buttons' values, in their order, and their names.
constexpr int kPayouts[3] = {5, 3, 2};
constexpr int kLimitsWidth = 3840;  // twips: the limits' group; the returns take the rest
// Any value other than 5, 3, 2 and 4 is named "Stored", so a record holding some other payout
// still gets a row label.
QString payoutname(int machinepay) {
  switch (machinepay) {
    case 5: return "Realistic";
    case 3: return "Loose";
    case 2: return "Dream Machine !!";
    case 4: return "Unset";
    default: return "Stored";
  }
}
// A fraction as a percentage with one decimal: 0.95 gives "95.0%".
QString percent(double share) { return QString::number(share * 100.0, 'f', 1) + "%"; }

// Each item holds its value as data, so select() and take() work by value, not by position; 0 is
// labelled "Off" and others read like "500 coins".
template <std::size_t N>
QComboBox* choice(QWidget* parent, const QRect& r, const std::array<int, N>& values, const QString& unit) {
  auto* c = new QComboBox(parent);
  c->setGeometry(r);
  for (int v : values) c->addItem(v == 0 ? QString("Off") : QString("%1 %2").arg(v).arg(unit), v);
  return c;
}
// A value missing from the list falls back to the first item. Any later take() then stores that
// first item's value, because take() reads every box.
void select(QComboBox* c, int value) {
  const int i = c->findData(value);
  c->setCurrentIndex(i >= 0 ? i : 0);
}
// A box's caption, tied to it: a screen reader reads the caption as the box's
// label, starting with the limit's short name that autoplay's stop message
// uses. A reader finds no value in a box of this Qt, so the label carries it
// too, as the meters of the machine do: "Loss limit: stop when credit falls
// by, 500 coins".
QLabel* caption(QWidget* parent, const QString& text, const QRect& r, QComboBox* box, const QString& limit = {}) {
  auto* l = new QLabel(text, parent);
  l->setGeometry(r);
  l->setBuddy(box);
  // With a limit name, the caption follows it with its first letter lowered; without one, the
  // caption alone is the name.
  const QString name = limit.isEmpty() ? text : limit + ": " + text.left(1).toLower() + text.mid(1);
  box->setAccessibleName(name);
  // The label's name is rebuilt from the box's current text on every change, so it keeps up with
  // the selection.
  const auto named = [l, box, name] { l->setAccessibleName(name + ", " + box->currentText()); };
  named();
  QObject::connect(box, &QComboBox::currentTextChanged, l, named);
  return l;
}
}  // namespace

QString returntext(int lines, int bet, int machinepay) {
  const TheoreticalReturn* r = theoreticalreturn(lines, bet, machinepay);
  if (!r) return {};
  return QString("%1, payout %2 \u2014 return %3\nreels and free spins %4, jackpot time %5")
      .arg(payoutname(machinepay))
      .arg(machinepay)
      .arg(percent(r->total), percent(r->basegame + r->freespins), percent(r->jackpot));
}

PlayLimitsOptions::PlayLimitsOptions(QWidget* parent, const QRect& area, PlayerText& player, MachineState& record,
                                     const std::array<QRadioButton*, 3>& payoutbuttons)
    : QWidget(parent), player_(player), record_(record), payoutbuttons_(payoutbuttons) {
  setGeometry(area);
  setAccessibleName("Autoplay limits and return to player");
  auto* limits = new QGroupBox("Autoplay Limits", this);
  limits->setGeometry(tw(0, 0, kLimitsWidth, 2400));
  // Layout in twips: row k sits at 300 + k × 340, labels start at 120 and fields at 2200; the
  // reminder's row adds 60 to leave a gap below the check box.
  const int label = 120, field = 2200, width = 1500, row = 340, top = 300;
  limits->setAccessibleName(limits->title());
  autogames = choice(limits, tw(field, top, width, 300), PlayLimits::kGames, "games");
  caption(limits, "Stop after", tw(label, top, 2100, 300), autogames, "Games limit");
  autowin = choice(limits, tw(field, top + row, width, 300), PlayLimits::kBigWins, "coins");
  caption(limits, "Stop on a single win of", tw(label, top + row, 2100, 300), autowin, "Win limit");
  autoloss = choice(limits, tw(field, top + 2 * row, width, 300), PlayLimits::kLosses, "coins");
  caption(limits, "Stop when credit falls by", tw(label, top + 2 * row, 2100, 300), autoloss, "Loss limit");
  autogain = choice(limits, tw(field, top + 3 * row, width, 300), PlayLimits::kGains, "coins");
  caption(limits, "Stop when credit rises by", tw(label, top + 3 * row, 2100, 300), autogain, "Gain limit");
  autofeature = new QCheckBox("Stop when free spins or jackpot time start", limits);
  autofeature->setGeometry(tw(label, top + 4 * row, 4100, 300));
  reminder = choice(limits, tw(field, top + 5 * row + 60, width, 300), PlayLimits::kReminders, "min");
  caption(limits, "Session reminder", tw(label, top + 5 * row + 60, 2100, 300), reminder);
  // Any one box changing makes take() rewrite all six limits at once.
  for (QComboBox* c : {autogames, autowin, autoloss, autogain, reminder})
    QObject::connect(c, &QComboBox::currentIndexChanged, this, [this] { take(); });
  QObject::connect(autofeature, &QCheckBox::toggled, this, [this] { take(); });

  auto* figures = new QGroupBox("Return to Player", this);
  figures->setAccessibleName(figures->title());
  // The area's width is in pixels, so × 15 turns it back into twips; the returns get what remains
  // after the limits and a 120-twip gap, e.g. 600 px gives 9000 − 3840 − 120 = 5040.
  const int figureswidth = area.width() * 15 - kLimitsWidth - 120;
  figures->setGeometry(tw(kLimitsWidth + 120, 0, figureswidth, 2400));
  returns = new QLabel(figures);
  returns->setGeometry(tw(120, 240, figureswidth - 240, 2100));
  returns->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  returns->setTextFormat(Qt::RichText);
  returns->setWordWrap(true);
  refresh();
}

void PlayLimitsOptions::refresh() {
  // select() fires index-changed signals box by box. Without filling_, take() would run while
  // later boxes still held old values, and would write those stale values over the player's
  // limits.
  filling_ = true;
  const PlayLimits& l = player_.limits;
  select(autogames, l.games);
  select(autowin, l.bigwin);
  select(autoloss, l.loss);
  select(autogain, l.gain);
  select(reminder, l.reminder);
  autofeature->setChecked(l.feature);
  filling_ = false;

  // The return of each payout button, and of the payout in use when no
  // button stands for it; the payout in use is marked.
  const int lines = record_.lines, bet = record_.betperline;
  QString rows;
  bool above = false;
  auto add = [&](int pay) {
    const TheoreticalReturn* r = theoreticalreturn(lines, bet, pay);
    if (!r) return;
    rows += QString("<tr><td>%1%2&nbsp;(%3)</td><td align=right>%4</td><td align=right>%5</td><td align=right>%6</td></tr>")
                .arg(pay == record_.machinepay ? "\u25b8 " : "")
                .arg(payoutname(pay).toHtmlEscaped().replace(" ", "&nbsp;"))
                .arg(pay)
                .arg(percent(r->total), percent(r->basegame + r->freespins), percent(r->jackpot));
    // Jackpot time lifts the return above 100% where the reels alone stay below.
    above |= r->total > 1.0 && r->basegame + r->freespins <= 1.0;
  };
  // Rows follow the button order 5, 3, 2, and each button's tooltip gets the same figures; a null
  // button slot is skipped.
  for (int k = 0; k < 3; ++k) {
    add(kPayouts[k]);
    if (QRadioButton* b = payoutbuttons_[static_cast<std::size_t>(k)]) b->setToolTip(returntext(lines, bet, kPayouts[k]));
  }
  // A payout that no button stands for gets its own row after the three, and add() marks it as the
  // one in use.
  if (record_.machinepay != 5 && record_.machinepay != 3 && record_.machinepay != 2) add(record_.machinepay);
  const QString at = QString("%1 %2 \u00d7 %3 %4 a line")
                         .arg(lines)
                         .arg(lines == 1 ? "line" : "lines")
                         .arg(bet)
                         .arg(bet == 1 ? "coin" : "coins");
  // The note depends on whether any row's total passed 100% while its reels and free spins share
  // stayed at or below it.
  const QString note = above ? "Jackpot time's fixed prizes lift the return above 100% at this bet."
                             : "The long-run return, exact over every reel stop.";
  returns->setText(QString("Theoretical return at %1:"
                           "<table cellspacing=0 cellpadding=1 width=100%>"
                           "<tr><td>Payout</td><td align=right>Return</td><td align=right>Reels and<br>free spins</td>"
                           "<td align=right>Jackpot<br>time</td></tr>%2</table>%3")
                       .arg(at, rows, note));
}

// Reads each box's item data, not its text, so "Off" comes back as 0.
void PlayLimitsOptions::take() {
  if (filling_) return;
  PlayLimits& l = player_.limits;
  l.games = autogames->currentData().toInt();
  l.bigwin = autowin->currentData().toInt();
  l.loss = autoloss->currentData().toInt();
  l.gain = autogain->currentData().toInt();
  l.reminder = reminder->currentData().toInt();
  l.feature = autofeature->isChecked();
}

}  // namespace zarn
