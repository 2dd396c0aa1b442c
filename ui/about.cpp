/*
 * Builds the fixed-size black about dialog: a picture, a yellow title, two text blocks, a wide
 * picture band and a footer note, each placed with px and the zoom given to the constructor, plus
 * an OK button that closes the window. paintEvent draws a two-line separator between the text and
 * the band, grey above white, using the rectangles from greyline and whiteline. Both read zoom_,
 * which the constructor's initializer stores before any child is made. thickness keeps those lines
 * at least as thick as they are at zoom 1.
 */
#include "about.h"

#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <algorithm>

#include "controls.h"
#include "letterkeys.h"

namespace zarn {

AboutZarn::AboutZarn(QWidget* parent, double zoom) : QDialog(parent), zoom_(zoom) {
  setWindowTitle("About slots_zarn");
  setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowCloseButtonHint | Qt::WindowTitleHint);
  // Closing deletes the dialog and its children, so lblTitle, cmdOK and picJourney must not be
  // used once it has closed.
  setAttribute(Qt::WA_DeleteOnClose);
  setStyleSheet("AboutZarn { background: black; }");
  // The style sheet names the class; the palette with auto-fill also paints the Window role black,
  // and paintEvent fills black once more before the separator.
  setAutoFillBackground(true);
  QPalette pal = palette();
  pal.setColor(QPalette::Window, Qt::black);
  setPalette(pal);

  auto* picIcon = new PictureBox(this, "icon");
  picIcon->setGeometry(px(60, zoom), px(120, zoom), px(810, zoom), px(765, zoom));
  lblTitle = new QLabel("Slots_Zarn\nVersion 2.0", this);
  lblTitle->setStyleSheet("color: #FFFF00; background: black;");
  lblTitle->setFont(makefont(FontSpec{"Times New Roman", 9.75, true}, zoom));
  lblTitle->setGeometry(px(958, zoom), px(120, zoom), px(2982, zoom), px(825, zoom));
  lblTitle->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  cmdOK = new QPushButton("OK", this);
  cmdOK->setGeometry(px(4080, zoom), px(360, zoom), px(1260, zoom), px(345, zoom));
  cmdOK->setFont(makefont(FontSpec{"DejaVu Sans", 8.25, false}, zoom));
  // As default and auto-default button, OK is pressed by Return while the dialog is active.
  cmdOK->setDefault(true);
  cmdOK->setAutoDefault(true);
  QObject::connect(cmdOK, &QPushButton::clicked, this, &QDialog::close);
  // Above the separator a line on what the machine is; below it the journey
  // round the world and what the money is.
  auto* about = new QLabel(
      "A five-reel travel video slot with 25 paylines,\nfree spins on a bonus wheel, jackpot time\nand a card gamble.",
      this);
  about->setStyleSheet("color: #D8D8E0; background: black;");
  about->setFont(makefont(FontSpec{"Times New Roman", 9, false}, zoom));
  about->setGeometry(px(958, zoom), px(1140, zoom), px(4560, zoom), px(1140, zoom));
  about->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  // The keys of play without a mouse, under the line on the machine.
  auto* keys = new QLabel("Keys: Space spins, Tab moves, Return presses, Esc closes.\n" + letterlist() + ".", this);
  keys->setObjectName("keys");
  keys->setWordWrap(true);
  keys->setStyleSheet("color: #D8D8E0; background: black;");
  keys->setFont(makefont(FontSpec{"Times New Roman", 8, false}, zoom));
  keys->setGeometry(px(958, zoom), px(1830, zoom), px(4620, zoom), px(600, zoom));
  keys->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  picJourney = new PictureBox(this, "about.band");
  picJourney->setGeometry(px(90, zoom), px(2580, zoom), px(5565, zoom), px(1905, zoom));
  auto* note = new QLabel("Played for fun with play money: nothing here can be won or lost.", this);
  note->setStyleSheet("color: #A0A0B0; background: black;");
  note->setFont(makefont(FontSpec{"Times New Roman", 8, false, true}, zoom));
  note->setGeometry(px(90, zoom), px(4530, zoom), px(5565, zoom), px(240, zoom));
  note->setAlignment(Qt::AlignHCenter | Qt::AlignVCenter);
  // Escape presses OK as well: QDialog's reject closes the window.
  setFixedSize(px(5730, zoom), px(4980, zoom) - px(8 * 15, zoom));
}

QRect AboutZarn::greyline() const {
  // A QRect built from two points includes both corners, hence the -1: the line is exactly
  // thickness(1) pixels high from the scaled top.
  return QRect(QPoint(px(90, zoom_), px(2445, zoom_)), QPoint(px(5654, zoom_), px(2445, zoom_) + thickness(1) - 1));
}

// The white line lies under the grey one: where rounding would make them
// touch, it moves down rather than cover the grey.
QRect AboutZarn::whiteline() const {
  // Example: with a grey line two pixels thick whose top is one pixel above px(2460), the grey's
  // bottom equals px(2460), so the white starts one pixel lower.
  const int top = std::max(px(2460, zoom_), greyline().bottom() + 1);
  return QRect(QPoint(px(105, zoom_), top), QPoint(px(5654, zoom_), top + thickness(2) - 1));
}

// Rounds by adding 0.5 and truncating, and never goes below the size at zoom 1: thickness(2) is 2
// at zoom 0.5 (1.5 truncates to 1, then the max gives 2) and 3 at zoom 1.6 (3.2 + 0.5 truncates to
// 3).
int AboutZarn::thickness(int pixels) const { return std::max(pixels, static_cast<int>(pixels * zoom_ + 0.5)); }

void AboutZarn::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.fillRect(rect(), Qt::black);
  // The lines are filled after the black, so they show on top of it.
  p.fillRect(greyline(), QColor(0x80, 0x80, 0x80));
  p.fillRect(whiteline(), Qt::white);
}

}  // namespace zarn
