#include "about.h"

#include <QLabel>
#include <QPainter>
#include <QPushButton>

#include "controls.h"

namespace zarn {

AboutZarn::AboutZarn(QWidget* parent, double zoom) : QDialog(parent), zoom_(zoom) {
  setWindowTitle("About slots_zarn");
  setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowCloseButtonHint | Qt::WindowTitleHint);
  setAttribute(Qt::WA_DeleteOnClose);
  setStyleSheet("AboutZarn { background: black; }");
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
  cmdOK->setDefault(true);
  cmdOK->setAutoDefault(true);
  QObject::connect(cmdOK, &QPushButton::clicked, this, &QDialog::close);
  // Escape presses OK as well: QDialog's reject closes the window.
  setFixedSize(px(5730, zoom), px(4980, zoom) - px(8 * 15, zoom));
}

void AboutZarn::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.fillRect(rect(), Qt::black);
  QPen grey(QColor(0x80, 0x80, 0x80), 1);
  p.setPen(grey);
  p.drawLine(px(90, zoom_), px(2445, zoom_), px(5654, zoom_), px(2445, zoom_));
  QPen white(Qt::white, 2);
  p.setPen(white);
  p.drawLine(px(105, zoom_), px(2460, zoom_), px(5654, zoom_), px(2460, zoom_));
}

}  // namespace zarn
