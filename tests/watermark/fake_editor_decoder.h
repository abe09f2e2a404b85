#pragma once
// A decoder for editor tests: frames every 40 ms up to the duration, each a
// flat grey whose level tells its number (n mod 256); records the seeks.
#include "watermark/job/editor_decoder.h"

#include <vector>

class FakeEditorDecoder : public TEditorDecoder {
public:
    int64_t duration = 600000000;
    int64_t decodableUntil = -1; // ≥ 0: frames from there on fail (a truncated file)
    bool failOpen = false;
    QSize frameSize{160, 120};
    std::vector<int64_t> seeks;

    bool Open(const QString& path) override
    {
        name = path;
        return !failOpen;
    }
    QString FileName() const override { return name; }
    bool Seek(int64_t us) override
    {
        seeks.push_back(us);
        next = us <= 0 ? 0 : (us + 39999) / 40000;
        time = -1;
        end = false;
        return true;
    }
    bool DecodeNextFrame() override
    {
        if (next * 40000 >= duration || (decodableUntil >= 0 && next * 40000 >= decodableUntil)) {
            end = true;
            time = -1;
            return false;
        }
        time = next * 40000;
        ++next;
        return true;
    }
    int64_t FrameTime() const override { return time; }
    bool AtEnd() const override { return end; }
    bool FrameInto(QImage& target) const override
    {
        if (time < 0)
            return false;
        target = QImage(frameSize, QImage::Format_RGB32);
        const int n = static_cast<int>((time / 40000) % 256);
        target.fill(qRgb(n, n, n));
        return true;
    }

private:
    QString name;
    int64_t next = 0;
    int64_t time = -1;
    bool end = false;
};
