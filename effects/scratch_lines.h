#pragma once
// TScratchLines: the list of scratch lines of the old-film effect, one per
// program (the effect context holds it). The effect dialogs rebuild it when
// the old-film amount changes (tessaline: OldFilm lines for the width of the
// dialog's frame; quorvane: OldFilm div 5 + 1 lines for the width of the
// effect region); the pass draws every line once per picture and replaces
// the lines that expire.
//
// Owner: the effect context. Thread: under the context's busy mark only.
#include "effects/old_line.h"

#include <QImage>
#include <memory>
#include <vector>

class TEffectRandom;

class TScratchLines {
public:
    // Frees every line and makes n new random lines for a picture `width`
    // pixels wide.
    void Rebuild(int n, int width, TEffectRandom& random);
    void Clear() { lines_.clear(); }
    int Count() const { return static_cast<int>(lines_.size()); }
    TOLDLine& At(int i) { return *lines_.at(i); }
    const TOLDLine& At(int i) const { return *lines_.at(i); }
    void Append(std::unique_ptr<TOLDLine> line) { lines_.push_back(std::move(line)); }

    // Draws every line once, in list order, then removes each finished line
    // and appends a new random line for the picture's width in its place (a
    // new line is first drawn on the next picture).
    void DrawAll(QImage& picture, TEffectRandom& random);

    // A new random line: X in 0 … width-1, Life 10 + 0 … 89, Speed one of
    // -1.0, -0.8, … 0.8, black.
    static std::unique_ptr<TOLDLine> NewRandomLine(int width, TEffectRandom& random);

private:
    std::vector<std::unique_ptr<TOLDLine>> lines_;
};
