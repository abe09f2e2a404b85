#pragma once
// The frame delays a GIF file asks for, read from its graphic control
// extensions. Qt's GIF reader turns a delay of 0 or 1 hundredth into
// 100 ms, so an animation made to run as fast as a player allows would
// crawl; the layers take the file's own value instead.
//
// Pure function over the file's bytes; any thread.
#include <QByteArray>
#include <QString>
#include <vector>

// One entry per image of the file, in order: its delay in hundredths of a
// second, or −1 where no graphic control extension precedes the image.
// Empty when the data is not a GIF; a file cut short gives the images read
// before the cut.
std::vector<int> GifFrameDelays(const QByteArray& data);
// The same for a file (empty when it cannot be read).
std::vector<int> GifFrameDelaysOfFile(const QString& path);
