#pragma once
// What a text layer paints, as a list of filled outlines: each a path, its
// placement and its colour. Drawing a list onto a picture and comparing it
// with the list of the previous frame lets a layer keep its rendered
// picture while nothing changes (the outlines are shared with the glyph
// engine's cache, so comparing them is a pointer comparison).
//
// Plain values; any thread.
#include <QColor>
#include <QPainterPath>
#include <QRect>
#include <QTransform>
#include <vector>

class QPainter;

struct TPaintItem {
    QPainterPath Path;
    QTransform Transform;
    QColor Color;
    bool operator==(const TPaintItem& o) const
    {
        return Transform == o.Transform && Color == o.Color && Path == o.Path;
    }
};

using TPaintList = std::vector<TPaintItem>;

// Fills every item, anti-aliased, in order, shifted by (dx, dy).
void PaintItems(QPainter& p, const TPaintList& items, double dx = 0.0, double dy = 0.0);

// The pixels the items may touch (their transformed boxes, grown by one
// pixel for anti-aliasing).
QRect PaintBounds(const TPaintList& items);
