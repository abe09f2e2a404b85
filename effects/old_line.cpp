/*
 * Each Draw paints at the current X and only then moves and ages the line, so the constructor's x
 * is the first column drawn.
 */
#include "effects/old_line.h"

#include "services/rounding.h"

TOLDLine::TOLDLine(int x, int life, double speed, QRgb color)
    : Life(life), X(x), Speed(speed), Color(color)
{
}

void TOLDLine::Draw(QImage& bitmap)
{
    const int64_t column = RoundHalfEven(X);
    // Tested while still 64 bits wide, so a far-off column cannot wrap onto a visible one.
    if (column >= 0 && column < bitmap.width()) {
        const int x = static_cast<int>(column);
        const QImage::Format f = bitmap.format();
        if (f == QImage::Format_BGR888) {
            for (int y = 0; y < bitmap.height(); ++y) {
                uint8_t* p = bitmap.scanLine(y) + 3 * x;
                p[0] = static_cast<uint8_t>(qBlue(Color));
                p[1] = static_cast<uint8_t>(qGreen(Color));
                p[2] = static_cast<uint8_t>(qRed(Color));
            }
        } else {
            for (int y = 0; y < bitmap.height(); ++y)
                bitmap.setPixel(x, y, Color | 0xff000000u);
        }
    }
    // Reached for off-picture columns too, so a line that has drifted out still expires.
    X += Speed;
    Life -= 1;
    Finished = Life <= 0;
}
