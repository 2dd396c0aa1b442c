// The about window `aboutzarn`.
#pragma once

#include <QDialog>
#include <QRect>

class QLabel;
class QPushButton;

namespace zarn {

class PictureBox;

class AboutZarn : public QDialog {
 public:
  explicit AboutZarn(QWidget* parent, double zoom);
  QLabel* lblTitle;
  QPushButton* cmdOK;
  PictureBox* picJourney;
  // The separator's two lines, in the window's pixels.
  QRect greyline() const;
  QRect whiteline() const;

 protected:
  void paintEvent(QPaintEvent*) override;

 private:
  int thickness(int pixels) const;
  double zoom_;
};

}  // namespace zarn
