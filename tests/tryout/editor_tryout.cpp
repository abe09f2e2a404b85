// Opens the layer editors' frame on a clip with layers made in code, so the
// frame and its timeline can be tried by hand before the per-kind panels
// exist.
//   editor_tryout [kind 0|1|2] [clip]   (no clip: a 30-second 640×360 one
//   is written into a temporary folder)
#include "bench/bench_layers.h"
#include "services/ui/look.h"
#include "tests/support/test_clips.h"
#include "watermark/job/tessaline_document.h"
#include "watermark/ui/editor_frame.h"

#include <QApplication>
#include <QTemporaryDir>
#include <cstdio>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    ApplyLook(app);
    const QStringList args = app.arguments();
    const int kind = args.size() > 1 ? args[1].toInt() : 0;
    QTemporaryDir dir;
    QString clip = args.size() > 2 ? args[2] : QString();
    int64_t duration = 30000000;
    if (clip.isEmpty()) {
        ClipSpec spec;
        spec.width = 640;
        spec.height = 360;
        spec.frames = 25 * 30;
        spec.audio = false;
        clip = MakeTestClip(dir.path(), QStringLiteral("tryout.mp4"), spec);
    } else if (args.size() > 3) {
        duration = args[3].toLongLong();
    }
    TessalineDocument doc;
    TList_item item;
    item.FileName = clip;
    item.DisplayName = clip;
    item.Duration = duration;
    doc.SourceList.push_back(item);
    doc.CurrentSource = 0;
    doc.LayerList = BenchLayers(QSize(640, 360), 10000000);
    TEditorFrame frame(doc, kind);
    frame.show();
    const int r = app.exec();
    std::printf("layers %zu, current %d\n", doc.LayerList.size(), doc.CurrentLayer);
    return r;
}
