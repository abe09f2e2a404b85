#pragma once
// A prober for window tests: records what it is asked and answers when the
// test says so (Answer), each path recognised unless its name holds "bad".
#include "watermark/job/source_probe.h"

#include <QFileInfo>
#include <vector>

class FakeSourceProber : public TSourceProber {
public:
    struct Asked {
        quint64 ticket;
        QStringList paths;
        bool cancelled = false;
    };
    std::vector<Asked> asked;

    quint64 Probe(const QStringList& paths) override
    {
        asked.push_back({++next_, paths});
        return next_;
    }
    void Cancel(quint64 ticket) override
    {
        for (Asked& a : asked)
            if (a.ticket == ticket)
                a.cancelled = true;
    }
    // Answers every batch asked and not yet answered, in order.
    void Answer()
    {
        while (answered_ < asked.size()) {
            const Asked a = asked[answered_++];
            if (a.cancelled)
                continue;
            for (int i = 0; i < a.paths.size(); ++i)
                emit probed(a.ticket, i, TProbeOutcome{a.paths[i], Item(a.paths[i])});
            emit finished(a.ticket);
        }
    }
    static std::optional<TList_item> Item(const QString& path)
    {
        if (QFileInfo(path).fileName().contains(QStringLiteral("bad")))
            return std::nullopt;
        TList_item item;
        item.FileName = path;
        item.DisplayName = path;
        item.DurationText = QStringLiteral("00:01:40");
        item.Duration = 100000000;
        item.Width = 320;
        item.Height = 240;
        item.Thumbnail = QImage(78, 58, QImage::Format_RGB32);
        item.Thumbnail.fill(Qt::darkCyan);
        return item;
    }

private:
    quint64 next_ = 0;
    size_t answered_ = 0;
};
