#pragma once
// TOverlayCombine: steps 5 to 7 of the old-film composite for one picture
// size: the overlay frame scaled bilinearly to the picture's size and
// combined with it per channel (see CombineOverlay in old_film.h), prepared
// once and applied to any band of rows, so bands can be done on several
// threads.
//
// Owner: the pass. Thread: made on one thread; Rows on any number at once
// (it only reads the prepared overlay), each on its own rows.
#include "effects/old_film.h"

#include <QImage>
#include <vector>

class TOverlayCombine {
public:
    TOverlayCombine(const QImage& overlay, int width, int height, EffectProgram program);

    // Combines the rows of `rows` (Format_BGR888, the picture's width),
    // whose first row is the picture's row `top`.
    void Rows(QImage& rows, int top) const;

private:
    // Source position of a destination column or row: the first source
    // index and the weight (0 … 256) of the next one.
    struct Tap {
        int i0, i1, w1;
    };
    static std::vector<Tap> Taps(int dst, int src);

    QImage src_;
    int width_;
    EffectProgram program_;
    std::vector<Tap> xs_;
    std::vector<Tap> ys_;
};
