#include "watermark/layers/win_color.h"

#include <array>

namespace {

// The classic Windows scheme, indexed by system colour number. The layers
// only meet these when a record holds a system colour by accident (for
// example the −1 "unset" line colour of a new shape).
constexpr std::array<QRgb, 31> SystemColors = {
    qRgb(200, 200, 200), // scroll bar
    qRgb(0, 0, 0),       // background
    qRgb(153, 180, 209), // active caption
    qRgb(191, 205, 219), // inactive caption
    qRgb(240, 240, 240), // menu
    qRgb(255, 255, 255), // window
    qRgb(100, 100, 100), // window frame
    qRgb(0, 0, 0),       // menu text
    qRgb(0, 0, 0),       // window text
    qRgb(0, 0, 0),       // caption text
    qRgb(180, 180, 180), // active border
    qRgb(244, 247, 252), // inactive border
    qRgb(171, 171, 171), // application workspace
    qRgb(0, 120, 215),   // highlight
    qRgb(255, 255, 255), // highlight text
    qRgb(240, 240, 240), // button face
    qRgb(160, 160, 160), // button shadow
    qRgb(109, 109, 109), // grey text
    qRgb(0, 0, 0),       // button text
    qRgb(0, 0, 0),       // inactive caption text
    qRgb(255, 255, 255), // button highlight
    qRgb(105, 105, 105), // 3D dark shadow
    qRgb(227, 227, 227), // 3D light
    qRgb(0, 0, 0),       // info text
    qRgb(255, 255, 225), // info background
    qRgb(0, 0, 0),       // (unused)
    qRgb(0, 102, 204),   // hot light
    qRgb(185, 209, 234), // gradient active caption
    qRgb(215, 228, 242), // gradient inactive caption
    qRgb(240, 240, 240), // menu highlight
    qRgb(240, 240, 240), // menu bar
};

} // namespace

QRgb WinColorToRgb(TColor color)
{
    if (color < 0) {
        const uint32_t index = static_cast<uint32_t>(color) & 0xFF;
        return index < SystemColors.size() ? SystemColors[index] : qRgb(0, 0, 0);
    }
    const uint32_t c = static_cast<uint32_t>(color);
    return qRgb(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF);
}

QColor WinColor(TColor color, int alpha)
{
    const QRgb rgb = WinColorToRgb(color);
    return QColor(qRed(rgb), qGreen(rgb), qBlue(rgb), alpha);
}
