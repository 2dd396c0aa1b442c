// The History window: the last games of the player in use, each with its reels
// as they stopped and its winning lines, and a chart of the credit after each
// of the last games. It only shows: nothing in it changes the record.
#pragma once

#include <QDialog>
#include <QString>

#include "history.h"

namespace zarn {

class HistoryWindow : public QDialog {
 public:
  // Design size in pixels; the window is drawn at that size times zoom.
  static constexpr int kWidth = 780;
  static constexpr int kHeight = 560;

  HistoryWindow(QWidget* parent, const GameHistory& history, const QString& player, double zoom = 1.0);

  // The texts of one game's entry, as shown (for tests and the window).
  static QStringList entrytexts(const GameRecord& g);

  // The highest and lowest credit of this session's games (the whole chart
  // when none was played since the slot was loaded).
  struct Range {
    std::int32_t high = 0, low = 0;
    bool session = false;
  };
  static Range chartrange(const GameHistory& h);

  // What a screen reader reads: one line for each game, over its entry
  // ("Game 1 of 10: ..."), and the chart's summary ("Credit from $50.00 to
  // $48.75 over 12 games, highest $51.00, lowest $47.50").
  static QString gametext(const GameRecord& g, int index, int count);
  static QString chartsummary(const GameHistory& h);

  // The heading as drawn: the player's name, shortened to fit before the
  // hint "Newest first.  Esc or H closes".
  QString title() const;

 protected:
  void paintEvent(QPaintEvent*) override;
  void keyPressEvent(QKeyEvent* e) override;

 private:
  void paintgame(class QPainter& p, const GameRecord& g, int index, QRectF box) const;
  void paintchart(class QPainter& p, QRectF area) const;
  void makereadings();
  GameHistory history_;
  QString player_;
  double zoom_;
};

}  // namespace zarn
