// The program's icon: a gold Z over a globe on the machine's glossy blue panel,
// framed in gold. Small sizes drop the fine details so the Z still reads at 16 px.
#pragma once

#include <QByteArray>
#include <QImage>
#include <QString>
#include <array>

namespace zarn::art {

// The PNG sizes a desktop icon theme gets, in pixels.
inline constexpr std::array<int, 9> kIconSizes = {16, 22, 24, 32, 48, 64, 128, 256, 512};

// The icon drawn for a square of px pixels (ARGB32 premultiplied); null for px < 1.
QImage renderIcon(int px);

// The icon as an SVG document (full detail, 512 x 512 canvas).
QByteArray iconSvg();

// The symbolic icon: the globe as one flat silhouette with the Z cut out, on a
// 16 x 16 canvas in a single colour that desktops recolour to their theme.
QByteArray iconSymbolicSvg();

// Writes the icon into the icon theme folder root as root/scalable/apps/NAME.svg,
// root/NxN/apps/NAME.png for every size of kIconSizes and
// root/symbolic/apps/NAME-symbolic.svg. Returns the number of files written.
int writeIconTheme(const QString& root, const QString& name);

}  // namespace zarn::art
