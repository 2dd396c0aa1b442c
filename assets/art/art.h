// The machine's pictures, drawn from code at any size.
//
// Every picture has a name and a design size in pixels (the size it has in the
// 800 x 600 machine). render() draws it at any size, so the machine stays sharp
// when it is scaled up; nothing is loaded from files.
#pragma once

#include <QImage>
#include <QSize>
#include <QString>
#include <QStringList>

namespace zarn::art {

// All picture names, in a stable order.
QStringList names();

// Design size in pixels; an invalid QSize for an unknown name.
QSize designSize(const QString& name);

// Draws the named picture at the given size (ARGB32 premultiplied).
// An unknown name gives a null image.
QImage render(const QString& name, QSize size);

// render() at the design size times scale.
QImage render(const QString& name, double scale = 1.0);

// Writes every picture as NAME.png into dir at its design size times scale.
// Returns the number of files written; 0 when the folder cannot be made.
int writeAll(const QString& dir, double scale = 1.0);

}  // namespace zarn::art
