/*
 * Draws the library as one long strip. Relist sizes a white strip image and starts a short timer,
 * BuildThumbnails then paints the pictures into it, and Composed lays the animation frame and the
 * selection frame over a copy at each paint. Clicks are turned into positions for the library,
 * which holds the selection.
 */
#include "watermark/ui/library_strip.h"

#include "watermark/job/watermark_library.h"

#include <QMouseEvent>
#include <QPainter>
#include <algorithm>

namespace {

using L = TWatermarkLibrary;

QImage MakeSelFrame(bool mask)
{
    QImage img(L::CellSize, L::CellSize, QImage::Format_RGB32);
    // The frame picture is one flat colour; its shape comes entirely from the mask, where white
    // shows the frame, black hides it and grey mixes.
    img.fill(mask ? Qt::black : QColor(40, 118, 212));
    if (mask) {
        QPainter p(&img);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(Qt::white, 3));
        p.drawRoundedRect(QRectF(1.5, 1.5, L::CellSize - 3, L::CellSize - 3), 6, 6);
        p.setPen(QPen(QColor(90, 90, 90), 1));
        p.drawRoundedRect(QRectF(4, 4, L::CellSize - 8, L::CellSize - 8), 4, 4);
    }
    return img;
}

} // namespace

const QImage& TLibraryStrip::SelFrame()
{
    static const QImage frame = MakeSelFrame(false);
    return frame;
}

const QImage& TLibraryStrip::SelFrameMask()
{
    static const QImage mask = MakeSelFrame(true);
    return mask;
}

TLibraryStrip::TLibraryStrip(TWatermarkLibrary& library, QWidget* parent) : QWidget(parent), library_(library)
{
    setObjectName(QStringLiteral("paintbox1"));
    timer1_.setObjectName(QStringLiteral("Timer1"));
    timer1_.setSingleShot(true);
    timer1_.setInterval(30);
    connect(&timer1_, &QTimer::timeout, this, &TLibraryStrip::BuildThumbnails);
    Relist();
}

void TLibraryStrip::Relist()
{
    animFrame_ = QImage();
    const int w = library_.StripWidth();
    setFixedSize(w, L::StripHeight);
    thumbs_ = QImage(w, L::StripHeight, QImage::Format_RGB32);
    thumbs_.fill(Qt::white);
    update();
    if (!library_.LibraryFiles().isEmpty())
        timer1_.start();
}

void TLibraryStrip::BuildThumbnails()
{
    timer1_.stop();
    QPainter p(&thumbs_);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    for (int i = 0; i < library_.LibraryFiles().size(); ++i) {
        const QImage picture = library_.ThumbPicture(i);
        // A picture that could not be had leaves its cell white, and the others keep their places.
        if (!picture.isNull())
            p.drawImage(L::ThumbRect(picture.size(), i), picture);
    }
    update();
}

void TLibraryStrip::ShowAnimationFrame(const QImage& frame)
{
    animFrame_ = frame;
    update();
}

QImage TLibraryStrip::Composed() const
{
    // Works on a copy, so thumbs_ stays free of the selection and can serve the next one.
    QImage out = thumbs_.copy();
    const int sel = library_.LibrarySel();
    if (sel < 0)
        return out;
    const QRect cell = L::CellRect(sel);
    // The animation frame goes in first, so the selection frame is blended over it.
    if (!animFrame_.isNull()) {
        QPainter p(&out);
        p.drawImage(cell.topLeft(), animFrame_);
    }
    // The frame blended by its mask: alpha is the mask's mean over 255.
    const QImage& f = SelFrame();
    const QImage& m = SelFrameMask();
    for (int y = 0; y < L::CellSize && cell.top() + y < out.height(); ++y) {
        QRgb* d = reinterpret_cast<QRgb*>(out.scanLine(cell.top() + y));
        const QRgb* fs = reinterpret_cast<const QRgb*>(f.constScanLine(y));
        const QRgb* ms = reinterpret_cast<const QRgb*>(m.constScanLine(y));
        for (int x = 0; x < L::CellSize && cell.left() + x < out.width(); ++x) {
            // The top byte of an RGB32 pixel is 255, so it is cut off; otherwise black would not
            // compare equal to 0.
            const QRgb mk = ms[x] & 0xFFFFFF;
            if (mk == 0)
                continue;
            // A mask grey of 90 gives 90 / 255 = 0.353. Over white, red becomes 40 * 0.353 + 255 *
            // 0.647, which is cut to 179.
            const double a = (qRed(mk) + qGreen(mk) + qBlue(mk)) / 3.0 / 255.0;
            QRgb& px = d[cell.left() + x];
            auto mix = [a](int s, int t) { return std::min(255, int(s * a + t * (1 - a))); };
            px = qRgb(mix(qRed(fs[x]), qRed(px)), mix(qGreen(fs[x]), qGreen(px)), mix(qBlue(fs[x]), qBlue(px)));
        }
    }
    return out;
}

void TLibraryStrip::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.fillRect(rect(), Qt::white);
    p.drawImage(0, 0, Composed());
}

void TLibraryStrip::mousePressEvent(QMouseEvent* e)
{
    if (e->button() == Qt::RightButton)
        return;
    library_.ClickAt(int(e->position().x()));
}

void TLibraryStrip::mouseDoubleClickEvent(QMouseEvent* e)
{
    // Qt delivers the first press before the double click, so ClickAt has already run for this
    // place. A negative index means no picture lies there, and nothing is chosen.
    if (e->button() == Qt::LeftButton && library_.IndexAt(int(e->position().x())) >= 0)
        emit chosen();
}
