// The about window `aboutzarn`.
#pragma once

#include <QDialog>

class QLabel;
class QPushButton;

namespace zarn {

class AboutZarn : public QDialog {
 public:
  explicit AboutZarn(QWidget* parent, double zoom);
  QLabel* lblTitle;
  QPushButton* cmdOK;

 protected:
  void paintEvent(QPaintEvent*) override;

 private:
  double zoom_;
};

}  // namespace zarn
