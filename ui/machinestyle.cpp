/*
 * Gives dialogs the machine's look through one style sheet, applied by applymachinestyle together
 * with a FaceKeeper that lives as the dialog's child. applymachinestyle first pins each control's
 * current face, because the sheet's polish would otherwise hand inherited controls the
 * application's face. FaceKeeper then, at each show, moves controls still on the application
 * family to the dialog's face and sizes radio and check marks from their fonts. machinebuttonstyle
 * hands out the button rules alone, and StatLabel paints a row as an elided caption and a
 * right-aligned figure.
 */
#include "machinestyle.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QFontInfo>
#include <QPainter>
#include <QRadioButton>
#include <QRegularExpression>
#include <QStyle>
#include <algorithm>

namespace zarn {

namespace {

// The cabinet's blue, the trim's gold, the cards' cream and the meters' ink.
constexpr const char* kStyle = R"(
#machinestyled {
  background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 #2A1C8E, stop:0.6 #180F66, stop:1 #0C0640);
}
QGroupBox {
  color: #1A1070;
  background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 #FFFAEA, stop:1 #F2E2B6);
  border: 2px solid #D4A12A;
  border-radius: 7px;
  margin-top: 0px;
}
QGroupBox[bluecaption="true"] { color: #0000FF; }
QGroupBox::title {
  subcontrol-origin: padding;
  subcontrol-position: top left;
  left: 6px;
  top: 1px;
}
#Framemain {
  background: transparent;
  border: 2px solid qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 #FFE890, stop:0.5 #D4A12A, stop:1 #FFD860);
  border-radius: 9px;
  margin-top: 7px;
}
#Framemain::title {
  subcontrol-origin: margin;
  subcontrol-position: top left;
  left: 14px;
  top: 0px;
  padding: 0px 7px;
  color: #2A1070;
  background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 #FFF4B0, stop:0.5 #FFD23A, stop:1 #E09A10);
  border-radius: 4px;
}
QGroupBox QLabel, QGroupBox QRadioButton { color: #1A1070; background: transparent; }
#Framemain > QRadioButton { color: #FFFFFF; }
#Framemain > QRadioButton:checked { color: #FFD54A; }
#Framemain > QCheckBox { color: #FFFFFF; background: transparent; }
#Framemain > QCheckBox:checked { color: #FFD54A; }
QRadioButton::indicator {
  width: 0.85em;
  height: 0.85em;
  border-radius: 0.5em;
  border: 1px solid #8A6410;
  background: qradialgradient(cx:0.5, cy:0.5, radius:0.6, fx:0.35, fy:0.3, stop:0 #FFFFFF, stop:1 #E4D8B8);
}
QRadioButton::indicator:checked {
  background: qradialgradient(cx:0.5, cy:0.5, radius:0.5, fx:0.5, fy:0.5,
                              stop:0 #2A7CF0, stop:0.5 #1050C0, stop:0.62 #FFFDF4, stop:1 #FFFDF4);
}
QRadioButton::indicator:hover { border-color: #1466D8; }
QCheckBox::indicator {
  width: 0.8em;
  height: 0.8em;
  border: 1px solid #8A6410;
  border-radius: 2px;
  background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 #FFFFFF, stop:1 #E4D8B8);
}
QCheckBox::indicator:checked {
  background: qradialgradient(cx:0.5, cy:0.5, radius:0.7, fx:0.5, fy:0.5,
                              stop:0 #2A7CF0, stop:0.55 #1050C0, stop:0.66 #FFFDF4, stop:1 #FFFDF4);
}
QCheckBox::indicator:hover { border-color: #1466D8; }
#lblplayername { background: #FFF6DA; border-radius: 4px; }
#lblcurrentplayer {
  background: #FFF6DA;
  border: 1px solid #D4A12A;
  border-radius: 3px;
  padding-left: 3px;
}
QLabel[statrow="true"] {
  color: #F2EAD2;
  background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 #05031A, stop:1 #171036);
  border: 1px solid #C8961E;
  border-radius: 3px;
}
#Label1 { color: #000000; background: yellow; border: 1px solid #C8961E; border-radius: 3px; }
#Text1 { background: yellow; color: red; border: 1px solid #C8961E; border-radius: 3px; padding: 1px; }
QLineEdit {
  color: #10083F;
  background: #FFFDF4;
  border: 2px solid #D4A12A;
  border-radius: 4px;
  padding: 0px 3px;
  selection-background-color: #1466D8;
}
QPushButton {
  color: #FFFFFF;
  background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 #5A9AF4, stop:0.48 #1A6CDC, stop:0.52 #1260CC, stop:1 #0A3A94);
  border: 2px solid #D4A12A;
  border-radius: 6px;
  padding: 0px 4px;
}
QPushButton:hover {
  background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 #74AEF8, stop:0.48 #2C7CE8, stop:0.52 #2270DC, stop:1 #1248A8);
}
QPushButton:pressed {
  background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 #0A3A94, stop:1 #1A6CDC);
}
QPushButton:focus { border-color: #FFF0A0; }
QPushButton:disabled { color: #A0A4C0; background: #3A3A70; border-color: #8A7A50; }
)";

// The colour every StatLabel figure is drawn in, whatever the label's own palette.
const QColor kFigure(0xFF, 0xD5, 0x4A);

// Controls made after the style was applied are polished by the style sheet
// with the application's face: as the dialog shows, each that has it takes the
// dialog's face instead.
class FaceKeeper : public QObject {
 public:
  // Parented to the dialog, so it is deleted with it; it watches the dialog for its showing, and
  // each radio and check button already there for font changes.
  explicit FaceKeeper(QWidget* dialog) : QObject(dialog), dialog_(dialog) {
    dialog->installEventFilter(this);
    for (QAbstractButton* b : dialog->findChildren<QAbstractButton*>())
      if (ismarked(b)) b->installEventFilter(this);
  }
  bool eventFilter(QObject* o, QEvent* e) override {
    // A watched button whose font changes gets its mark resized to the new face.
    if (e->type() == QEvent::FontChange && o != dialog_)
      if (auto* b = qobject_cast<QAbstractButton*>(o); b && ismarked(b)) sizemark(b);
    if (o == dialog_ && e->type() == QEvent::Show) {
      const QString fallback = QApplication::font().family();
      // Only the family is compared: a control on the application's family is taken as one that
      // inherited it, and it gets the dialog's whole font.
      if (dialog_->font().family() != fallback)
        for (QWidget* w : dialog_->findChildren<QWidget*>())
          if (!w->isWindow() && w->font().family() == fallback) w->setFont(dialog_->font());
      // The style's em sizes are taken once, at the face the dialog was made
      // with: a dialog scaled since gets its marks sized to its faces now.
      for (QAbstractButton* b : dialog_->findChildren<QAbstractButton*>())
        if (ismarked(b)) sizemark(b);
    }
    return false;
  }

 private:
  static bool ismarked(QAbstractButton* b) { return qobject_cast<QRadioButton*>(b) || qobject_cast<QCheckBox*>(b); }
  static void sizemark(QAbstractButton* b) {
    // The mark is 85% of the font's pixel size, rounded, and at least 8: a 16 px face gives 14.1,
    // so 14; an 8 px face gives 7.3, raised to 8.
    const int size = std::max(8, static_cast<int>(QFontInfo(b->font()).pixelSize() * 0.85 + 0.5));
    // The stored size skips work when nothing changed, which also ends the round trip of the
    // FontChange that the setFont below may raise.
    if (b->property("marksize").toInt() == size) return;
    b->setProperty("marksize", size);
    const char* kind = qobject_cast<QRadioButton*>(b) ? "QRadioButton" : "QCheckBox";
    const int radius = qobject_cast<QRadioButton*>(b) ? size / 2 : 2;
    // Setting the button's own sheet repolishes it and can replace its face, so the face is kept
    // here and put back after.
    const QFont keep = b->font();
    b->setStyleSheet(QStringLiteral("%1::indicator { width: %2px; height: %2px; border-radius: %3px; }")
                         .arg(QLatin1String(kind))
                         .arg(size)
                         .arg(radius));
    b->setFont(keep);
  }

  QWidget* dialog_;
};

}  // namespace

QFont valueface(int pixelsize, bool bold) {
  QFont f("Liberation Sans");
  f.setPixelSize(std::max(1, pixelsize));
  f.setBold(bold);
  f.setStyleStrategy(QFont::PreferAntialias);
  return f;
}

QString machinebuttonstyle() {
  const QString all = QString::fromLatin1(kStyle);
  // The button rules close the sheet, so everything from the first QPushButton rule to the end is
  // exactly them.
  return all.mid(all.indexOf(QLatin1String("QPushButton {")));
}

void applymachinestyle(QWidget* dialog) {
  if (!dialog) return;
  // The name matches the sheet's backdrop rule, and WA_StyledBackground lets a plain widget paint
  // that backdrop.
  dialog->setObjectName("machinestyled");
  dialog->setAttribute(Qt::WA_StyledBackground);
  // Polished by a style sheet, a control that only inherits its face is
  // given the application's instead: each keeps the face it has now.
  QList<QWidget*> widgets = dialog->findChildren<QWidget*>();
  widgets.prepend(dialog);
  // Setting a font to itself marks it as the control's own, so the sheet's polish no longer
  // replaces it; separate windows inside are left alone.
  for (QWidget* w : widgets)
    if (w == dialog || !w->isWindow()) w->setFont(w->font());
  dialog->setStyleSheet(QString::fromLatin1(kStyle));
  // Controls made after this point are handled by FaceKeeper when the dialog shows.
  new FaceKeeper(dialog);
}

StatLabel::StatLabel(QWidget* parent) : QLabel(parent) { setProperty("statrow", true); }

std::pair<QString, QString> StatLabel::split(const QString& text) {
  // The figure: a whole number at the end, with the "% " before it that the
  // return row carries.
  static const QRegularExpression figure(QStringLiteral(R"(^(.*?)\s*((?:%\s*)?-?\d+)\s*$)"));
  // The caption is matched lazily so the trailing figure takes all its digits: "Balance -5" gives
  // "Balance" and "-5".
  const QRegularExpressionMatch m = figure.match(text);
  // Text without a trailing whole number is all caption, and the empty figure means none is drawn.
  if (!m.hasMatch()) return {text.simplified(), QString()};
  return {m.captured(1).simplified(), m.captured(2)};
}

QFont StatLabel::figurefont() const {
  const QFont own = font();
  // pixelSize() is -1 for a font sized in points; QFontInfo then gives the pixel size it resolves
  // to.
  const int size = own.pixelSize() > 0 ? own.pixelSize() : QFontInfo(own).pixelSize();
  return valueface(size + 1, true);
}

void StatLabel::paintEvent(QPaintEvent* e) {
  // QFrame's paint is called rather than QLabel's so that the label's own text is not drawn
  // beneath this one.
  QFrame::paintEvent(e);  // the cell and its border
  QPainter p(this);
  p.setRenderHint(QPainter::TextAntialiasing);
  const auto [caption, figure] = split(text());
  // The inner margin is a third of the pixel size, at least 3: a 12 px face gives 4.
  const int pad = std::max(3, font().pixelSize() / 3);
  const QRect r = contentsRect().adjusted(pad, 0, -pad, 0);
  int figurewidth = 0;
  if (!figure.isEmpty()) {
    p.setFont(figurefont());
    p.setPen(kFigure);
    figurewidth = p.fontMetrics().horizontalAdvance(figure);
    p.drawText(r, Qt::AlignRight | Qt::AlignVCenter, figure);
  }
  p.setFont(font());
  p.setPen(palette().color(foregroundRole()));
  // The caption gets what the figure and one gap leave: 200 wide, a figure of 30 and pad 4 give
  // 166, never below 0, and it is elided to fit.
  const int room = std::max(0, r.width() - figurewidth - (figure.isEmpty() ? 0 : pad));
  p.drawText(QRect(r.left(), r.top(), room, r.height()), Qt::AlignLeft | Qt::AlignVCenter,
             p.fontMetrics().elidedText(caption, Qt::ElideRight, room));
}

}  // namespace zarn
