#pragma once
// The watermark of the editor benchmark and the editor tryout: five layers
// over a frame of any size: two texts with a stroke, a picture, a shape and
// a scrolling text, each with two key frames so every frame evaluates keys.
// Header only: every .cpp in bench/ is a program of its own.
#include "watermark/layers/image_layer.h"
#include "watermark/layers/layer_list.h"
#include "watermark/layers/sign_layer.h"
#include "watermark/layers/text_layer.h"

#include <QPainter>

inline std::unique_ptr<TTextLayer> BenchText(const QString& line, double x, double y, int size, TColor color)
{
    auto t = std::make_unique<TTextLayer>(QStringList{line});
    t->Settings.FontName = QStringLiteral("Arial");
    t->Settings.FontSize = size;
    t->Settings.TextColor = color;
    t->Settings.StrokeOn = true;
    t->Settings.StrokeWidth = 2;
    t->Settings.StrokeFill = true;
    t->Settings.StrokeFillColor = 0x00FFFF;
    t->Settings.PosX = x;
    t->Settings.PosY = y;
    return t;
}

// Keys at 0 and `span` µs moving the layer by dx percent and fading it a little.
template <class Layer>
void BenchKeys(Layer& layer, int64_t span, double dx)
{
    layer.Settings.KeyTime = 0;
    layer.AddKey();
    layer.Settings.KeyTime = span;
    layer.Settings.PosX += dx;
    layer.Settings.Opacity = 200;
    layer.AddKey();
    layer.Settings.PosX -= dx;
    layer.Settings.Opacity = 255;
}

// Index 0 on top. `frame`: the frame size the positions are meant for.
inline TLayerList BenchLayers(QSize frame, int64_t span)
{
    const int unit = std::max(12, frame.height() / 20);
    TLayerList list;
    list.push_back(BenchText(QStringLiteral("Tessaline preview"), 6, 8, unit * 2, 0x0000FF));
    list.push_back(BenchText(QStringLiteral("Second line of text"), 8, 70, unit, 0xFFFFFF));

    QImage picture(frame.width() / 6, frame.height() / 6, QImage::Format_ARGB32);
    picture.fill(Qt::transparent);
    {
        QPainter p(&picture);
        p.setRenderHint(QPainter::Antialiasing);
        p.setBrush(QColor(40, 118, 212, 220));
        p.setPen(QPen(Qt::white, 4));
        p.drawEllipse(picture.rect().adjusted(4, 4, -4, -4));
    }
    QImage mask(picture.size(), QImage::Format_RGB32); // white where the picture is opaque
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x) {
            const int a = qAlpha(picture.pixel(x, y));
            mask.setPixel(x, y, qRgb(a, a, a));
        }
    auto image = std::make_unique<TImageLayer>(picture.convertToFormat(QImage::Format_RGB32), QString(), mask);
    image->Settings.PosX = 70;
    image->Settings.PosY = 10;
    list.push_back(std::move(image));

    auto shape = std::make_unique<TSignLayer>(stRectangle);
    shape->Settings.Points = ToFixedPoints(
        QPolygonF{QPointF(frame.width() * 0.6, frame.height() * 0.6), QPointF(frame.width() * 0.9, frame.height() * 0.85)});
    shape->Settings.LineColor = 0x00FF00;
    shape->Settings.LineWidth = 4;
    list.push_back(std::move(shape));

    auto scroll = BenchText(QStringLiteral("News ticker scrolling along the foot of the picture"), 5, 88, unit, 0xFFFFFF);
    scroll->Settings.StrokeOn = false;
    scroll->Settings.ScrollOn = true;
    scroll->Settings.ScrollDirection = 0;
    scroll->Settings.ScrollLength = frame.width() * 0.8;
    scroll->Settings.ScrollSpeed = 5;
    scroll->Settings.ScrollLoop = true;
    list.push_back(std::move(scroll));

    BenchKeys(static_cast<TTextLayer&>(*list[0]), span, 20);
    BenchKeys(static_cast<TTextLayer&>(*list[1]), span, 30);
    BenchKeys(static_cast<TImageLayer&>(*list[2]), span, -20);
    return list;
}
