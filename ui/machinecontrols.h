// The named controls of the machine window and their places in twips. Every
// control is made and placed by build(); the features drive them by name and
// the window wires their mouse events to the features. The placement (zoom and
// the letterbox origin) is the one mapping from twips to the window.
#pragma once

#include <QColor>
#include <QLabel>
#include <QPoint>
#include <QPushButton>
#include <QRect>
#include <array>
#include <utility>
#include <vector>

#include "controls.h"

namespace zarn {

struct Controls {
  // Makes every control on the window, hidden or shown as the machine starts.
  void build(QWidget* window);

  std::array<ReelWindow*, 6> Picture{};        // 1..5
  std::array<PictureBox*, 16> flasher{};       // 1..15
  std::array<PictureBox*, 27> lin{};           // 1..26
  std::array<PictureBox*, 9> num{};            // 1..8
  MeterLabel *panelbank, *Lblcredit, *lbllines, *lblbet, *lbllast, *lbltotallast, *LABWIN, *lblwin;
  MeterLabel *lblgrand, *lblmajor, *lblminor, *spinsleft, *lbljackpotwon, *lblwinsx, *lblspinswon;
  PictureBox *panfreespin, *coinsin, *payline, *btnbet, *btnspin, *doublebutton, *autoplayon;
  PictureBox *btnoptions, *btnopenmenu, *takewin, *btnunloadpays, *Btnreturn2game, *btnaccept, *btnreject;
  PictureBox *menupic, *about, *mnuviewpaytable, *viewpaylines, *xit;
  PictureBox *jackpotframe, *jackpotpicture, *imgfreespinswon;
  PictureBox *jackpotball11, *jackpotball21, *jackpotball31, *nefira2, *winsx1, *flashfrees1;
  PictureBox* pandouble;
  // The gamble panel's controls (inside pandouble).
  MeterLabel *risklab, *lblsuit, *lblblackred;
  PictureBox *piccardholder, *betred, *cancelbet, *betblack, *gamblewin, *gamblelose;
  std::array<PictureBox*, 5> suitbet{};     // 1..4
  std::array<PictureBox*, 6> historypic{};  // 1..5
  QLabel* pannomoney;
  QPushButton* btnstartall;
  // The pay table for a screen reader: a row for each symbol, the scatter
  // and the wild, over the pay table's picture while it shows.
  static constexpr int kPayRows = 12;
  ReadingList* paytable = nullptr;
  std::array<ReadingRow*, kPayRows> payrows{};
  // Says why the game cannot be saved, while it cannot.
  QLabel* pansave = nullptr;

  // The payline segments drawn on the window surface: Lineflash(1..6).
  struct Segment {
    QPoint a, b;  // twips
    QColor colour;
    bool visible = false;
  };
  std::array<Segment, 7> Lineflash{};

  // ---- Placement ----
  QWidget* window = nullptr;
  double zoom = 1.0;
  QPoint origin;  // where the machine starts inside the window (letterbox)
  // Twips geometry of every placed control (-1 sizes: a label sizing itself).
  std::vector<std::pair<QWidget*, QRect>> placed;
  // The labels and panels that carry a named font, with that font.
  std::vector<std::pair<QWidget*, FontSpec>> fonts;
  // Right edges (twips) of the frames the meters stand in.
  std::vector<std::pair<MeterLabel*, int>> meterframes;

  // The place of a control in twips (relative to its container) as last set;
  // a null rectangle for a control that is not placed here.
  QRect twipsof(const QWidget* w) const;
  // Twips to the window: the zoom, and for the window's own controls the
  // letterbox origin.
  QRect toscreen(const QWidget* w, const QRect& twips) const;
  void putat(QWidget* w, const QRect& twips);
  // Fonts and places again, at the current zoom and origin.
  void relayout();
  void movetwips(QWidget* w, int left, int top);
  // A picture box made and placed in twips.
  PictureBox* picture(QWidget* parent, const QString& pic, int l, int t, int w, int h);
  // A hidden panel of the cabinet's glass over the machine, its white text
  // wrapped and centred, raised by a shadow.
  PanelLabel* glasspanel(const QString& pic, const FontSpec& font, int padding, int l, int t, int w, int h);
  void showreels(bool on);
  void hideflashers();

 private:
  void place(QWidget* w, int l, int t, int wd = -1, int ht = -1);
  void label(MeterLabel*& l, int left, int top, const char* colour, FontSpec font, Qt::Alignment align = Qt::AlignLeft);
};

}  // namespace zarn
