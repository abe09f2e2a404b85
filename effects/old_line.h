#pragma once
// TOLDLine: one vertical scratch line of the old-film effect. Each Draw paints
// the line's column black from the first row to the last, then moves the line
// by Speed columns and takes one frame of its life.
//
// Owner: TScratchLines. Thread: used by the effect pass under the busy mark.
#include <QImage>
#include <QRgb>

class TOLDLine {
public:
    TOLDLine(int x, int life, double speed, QRgb color = qRgb(0, 0, 0));
    virtual ~TOLDLine() = default;

    // Paints the column X rounded to the nearest whole number (halves to
    // even) on a 24- or 32-bit picture; a column outside the picture paints
    // nothing. Then X += Speed, Life -= 1, Finished = Life <= 0.
    virtual void Draw(QImage& bitmap);

    bool Finished = false;
    int Life;      // frames left
    double X;      // current column
    double Speed;  // columns added per frame
    QRgb Color;    // always black in both programs
};
