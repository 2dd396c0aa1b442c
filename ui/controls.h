// The small controls the machine window is made of: pictures that can be
// pressed, reel windows, and the art cache that renders pictures at the size
// they are shown.
#pragma once

#include <QColor>
#include <QFont>
#include <QImage>
#include <QLabel>
#include <QPainter>
#include <QWidget>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "reels.h"

namespace zarn {

// Renders art pictures at a given pixel size, once.
QImage artimage(const QString& name, QSize size);
// The picture for a place of the given size in device-independent pixels on a
// device with that pixel ratio: drawn at size x ratio device pixels and
// carrying the ratio, so it is painted 1:1 onto the device's pixels.
QImage artimage(const QString& name, QSize size, qreal ratio);

// A picture at the size it is to be shown: what artimage() is asked for.
struct ArtRequest {
  QString name;
  QSize size;
  qreal ratio = 1;
};

// Pictures drawn ahead of use on worker threads. start() begins drawing those
// the cache lacks; collect() waits for them and hands them to the cache (call
// it on the thread that paints). A new start() collects the previous ones.
// Lets go of every drawn picture but the wanted ones (the pictures of another
// zoom, say); what is let go is drawn again when it is asked for.
void keeponlyart(const std::vector<ArtRequest>& wanted);

class ArtAhead {
 public:
  ArtAhead();
  ~ArtAhead();
  void start(std::vector<ArtRequest> wanted);
  void collect();
  // Draws what the cache lacks of wanted on all cores and waits for it.
  void prepare(std::vector<ArtRequest> wanted);

 private:
  struct Work;
  std::unique_ptr<Work> work_;
};

// The picture of a reel symbol.
inline QString symbolart(Symbol s) { return QStringLiteral("symbol.") + QString::fromLatin1(symbolname(s)); }

// Twips to pixels at a zoom (15 twips a pixel at zoom 1).
inline int px(int twips, double zoom) { return static_cast<int>(twips * zoom / 15.0 + (twips >= 0 ? 0.5 : -0.5)); }

// A named font of the window, sized in points at 96 dots per inch.
struct FontSpec {
  QString family;
  double points = 8.25;
  bool bold = true;
  bool italic = false;
};
QFont makefont(const FontSpec& f, double zoom);
// The face chosen for a named family: its first stand-in that Qt really gives
// (checked with QFontInfo), else the last resort.
QString standinface(const QString& family);
// The face meant for a named family when every font of the set-up is there.
QString preferredface(const QString& family);
// The family Qt actually gives for a font (QFontInfo), without a foundry suffix.
QString givenface(const QFont& font);

// Scales a window made at zoom 1 (its own size, its controls' places where
// no layout sets them, and every font) by a zoom.
void zoomwidgets(QWidget* top, double zoom);

// The keyboard focus on a picture button: a gold band and a black one inside
// it. Against any colour one of the two stands out at 3.8:1 or more.
inline constexpr QRgb kFocusGold = 0xFFD21F;
void drawfocusring(class QPainter& p, const QRect& box);

// A picture box: shows an art picture (stretched over the box) or a plain
// colour, clips its children, and reports mouse events. "Hiding the picture"
// (the pressed look) leaves the box in place and transparent.
class PictureBox : public QWidget {
 public:
  explicit PictureBox(QWidget* parent = nullptr, const QString& picture = {});
  void setPicture(const QString& name);
  const QString& picture() const { return picture_; }
  void setPictureShown(bool shown);
  bool pictureShown() const { return shown_; }
  void setFill(const QColor& c) { fill_ = c; update(); }
  // Buttons look dimmed while disabled.
  void setDimmedWhenDisabled(bool on) { dim_ = on; }

  std::function<void(QMouseEvent*)> onDown, onUp, onMove;
  std::function<void()> onClick;
  // What a press from the keyboard does where it differs from a click.
  std::function<void()> onPress;

  // A button of the machine: it takes the keyboard focus from Tab (a click
  // leaves the focus where it is) and shows it with a ring.
  void setButton(bool on);
  bool button() const { return focusPolicy() & Qt::TabFocus; }
  // A press from the keyboard or a screen reader, as a click of the mouse
  // would: down, up and click, on an enabled button that shows.
  void press();

 protected:
  void paintEvent(QPaintEvent*) override;
  void focusInEvent(QFocusEvent* e) override;
  void focusOutEvent(QFocusEvent* e) override;
  void mousePressEvent(QMouseEvent* e) override;
  void mouseReleaseEvent(QMouseEvent* e) override;
  void mouseMoveEvent(QMouseEvent* e) override;
  void changeEvent(QEvent* e) override;

 private:
  bool dim_ = false;
  QString picture_;
  bool shown_ = true;
  QColor fill_;
};

// A reel window: black, clipping a tall reel picture whose top moves. A strip
// in fast motion is drawn smeared along it, as the eye sees a spinning reel.
class ReelWindow : public PictureBox {
 public:
  ReelWindow(QWidget* parent, int reel, int pictureLeftTwips);
  // The picture's top inside the window, and the length (twips) over which
  // the strip is smeared; 0 draws it sharp.
  void setTop(int twips, int smearTwips = 0);
  int top() const { return top_; }
  int smear() const { return smear_; }
  void setZoom(double z);
  void setPictureVisible(bool v);
  // The symbols the window shows, on a painter whose origin is the window's
  // corner (the paylines view draws them dimmed while the window is hidden).
  void paintcells(QPainter& p) const;

 protected:
  void paintEvent(QPaintEvent*) override;

 private:
  void paintsmeared(QPainter& p) const;

  int reel_;
  int left_;
  int top_ = 0;
  int smear_ = 0;
  double zoom_ = 1.0;
  bool picturevisible_ = true;
  // The strip's cells squeezed for smearing, made for one cell size, and
  // the smear of the rows last shown.
  struct Smeared {
    std::vector<QImage> cells;
    int cell = 0;
    QImage image;
    int first = 0, count = 0, length = 0;
  };
  static constexpr int kSmearRows = 64;
  mutable Smeared smeared_;
};

// Rows [first, first + count) of a reel strip made of `cells` (all of one
// size, black beyond them), each the mean of the `length` rows about it.
QImage smearstrip(const std::vector<QImage>& cells, int first, int count, int length);

// A soft shadow cast by a panel onto what lies beneath it, so the panel reads
// as laid over the machine. It follows its panel: shown, hidden, moved and
// sized with it, always just beneath it. It never takes the mouse.
// Marks a widget a screen reader skips (a shadow, a control pressed only from
// code): it is not in the accessible tree and raises no events there.
void skipreader(QWidget* w);

class DropShadow : public QWidget {
 public:
  // spread and offset in twips, at the window's zoom.
  DropShadow(QWidget* parent, QWidget* panel, std::function<double()> zoom, int spreadTwips, int offsetTwips);
  QWidget* panel() const { return panel_; }

 protected:
  bool eventFilter(QObject* watched, QEvent* e) override;
  void paintEvent(QPaintEvent*) override;

 private:
  void follow();
  QWidget* panel_;
  std::function<double()> zoom_;
  int spread_;
  int offset_;
};

// A transparent label that sizes itself to its text. Given a width, a text
// too long for it is set in a smaller size of the same face, so that the
// largest amounts stay inside the meter's frame.
// A label on a picture: the picture stretched over the label, the text on it.
class PanelLabel : public QLabel {
 public:
  PanelLabel(QWidget* parent, const QString& picture);

 protected:
  void paintEvent(QPaintEvent* e) override;

 private:
  QString picture_;
};

// Money as a screen reader reads it, always with its cents: "$20.60",
// "$0.10", "$50.00".
QString spokenmoney(std::int64_t coins);
// The text with every dollar amount in it ("$ 20.6", "$5") read so.
QString spokenmoneyin(const QString& text);

// A line for a screen reader over a picture that shows it (a line of the pay
// table, a game of the History window, a chart's summary): its text is its
// accessible name. It takes the focus from Tab and draws only the focus ring,
// so that a reader reads it where it stands and the eye sees the picture.
// A row inside a ReadingList is one of the list's items.
class ReadingRow : public QWidget {
 public:
  explicit ReadingRow(QWidget* parent, const QString& text = {});
  void setText(const QString& text);
  const QString& text() const { return text_; }

 protected:
  void paintEvent(QPaintEvent*) override;
  void focusInEvent(QFocusEvent* e) override;
  void focusOutEvent(QFocusEvent* e) override;

 private:
  QString text_;
};

// The list that holds reading rows, named by what it lists; draws nothing.
class ReadingList : public QWidget {
 public:
  ReadingList(QWidget* parent, const QString& name);
};

class MeterLabel : public QLabel {
 public:
  explicit MeterLabel(QWidget* parent);
  void setMeter(const QString& text);
  // What the meter is called: its accessible name is the caption and what it
  // shows, "Credit, $12.50".
  void setCaption(const QString& caption);
  void setMeterFont(const QFont& font, int maxwidth = 0);
  // Drawn bold in its colour inside an outline of the given colour, with a
  // soft shadow: for the large figures shown over pictures.
  void setOutline(const QColor& outline);
  const QColor& outline() const { return outline_; }

 protected:
  void paintEvent(QPaintEvent* e) override;

 private:
  void fit();
  void name();
  QString caption_;
  QColor outline_;
  QFont base_;
  int maxwidth_ = 0;
};

}  // namespace zarn
