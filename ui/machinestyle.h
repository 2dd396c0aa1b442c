// The machine's own look for its dialogs: a deep blue cabinet framed in gold,
// light cards for the groups of choices, dark meter cells for the figures, and
// one sans face for values. Applied to a whole dialog, so that every control
// made in it, now or later, takes the look.
#pragma once

#include <QFont>
#include <QLabel>
#include <QString>

class QWidget;

namespace zarn {

// The one face of the figures and plain controls of a dialog: Liberation Sans.
QFont valueface(int pixelsize, bool bold = true);

// The style sheet and backdrop of the machine on a dialog and everything in
// it, best called once its controls are made (controls made later, before the
// dialog shows, take the dialog's face). Colours that a control sets itself
// (a blue caption, red text) stay, and so does every control's face.
void applymachinestyle(QWidget* dialog);

// The style sheet of the machine's blue, gold-rimmed buttons alone, for the
// buttons of a panel over the machine.
QString machinebuttonstyle();

// A statistics row: the caption on the left in the label's own face, the
// figure at its end right-aligned in the value face, so that the figures of
// rows one under another form a column. text() stays the row's whole text.
class StatLabel : public QLabel {
 public:
  explicit StatLabel(QWidget* parent);
  // The caption and the figure a row's text is shown as ("Total Won   8" is
  // "Total Won" and "8"; "Returned To Player     % 32" is "Returned To
  // Player" and "% 32").
  static std::pair<QString, QString> split(const QString& text);
  // The font the figure is drawn in, at the size of the label's own.
  QFont figurefont() const;

 protected:
  void paintEvent(QPaintEvent* e) override;
};

}  // namespace zarn
