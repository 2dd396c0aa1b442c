// The catalogue of pictures behind art.h. Each source file adds its own group.
#pragma once

#include <QImage>
#include <QPainter>
#include <QRectF>
#include <QSize>
#include <QString>
#include <functional>
#include <vector>

#include "reels.h"

namespace zarn::art::detail {

struct Picture {
  QString name;
  QSize size;                             // design size in pixels
  std::function<void(QPainter&)> draw;    // draws in design pixels
  std::function<QImage(QSize)> compose;   // set instead of draw for composed pictures
};

using Catalogue = std::vector<Picture>;

void addSymbols(Catalogue& c);   // symbol.*, scatter.*, wild.*, reel1..5
void addMachine(Catalogue& c);   // background, bar, buttons, markers, menus, icon
void addBoard(Catalogue& c);     // board, star.*, jackpotwon.*
void addBonus(Catalogue& c);     // balls, wheel, palms, paytable, banners, cards, gamble
void addAbout(Catalogue& c);     // about.band

// A symbol in its 125 x 125 cell; phase in 0..1 animates the wild and the scatter.
void drawSymbol(QPainter& p, Symbol s, double phase = 0.0);
// Any picture at any size (art.cpp); composed pictures build on it.
QImage renderPicture(const QString& name, QSize size);

// Jackpot board cell k (1..16) in board pixels.
QRectF boardCellRect(int k);

// One big hot-air balloon filling a 199 x 251 box.
void drawFlightBalloon(QPainter& p);

// The symbol's picture name ("symbol.ship", ...).
QString symbolPicture(Symbol s);

}  // namespace zarn::art::detail
