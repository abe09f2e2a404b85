// Adds a folder of clips to tessaline's source list as "Add Folder" does
// (every file opened on the probe pool, two frames decoded, the thumbnail
// and the record made) and prints the wall time of each run and the median.
//   bench_addfolder FOLDER [runs]
#include "watermark/job/source_list_presenter.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <algorithm>
#include <cstdio>
#include <vector>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: bench_addfolder FOLDER [runs]\n");
        return 2;
    }
    const QString folder = QString::fromLocal8Bit(argv[1]);
    const int runs = argc > 2 ? std::max(1, std::atoi(argv[2])) : 5;
    std::vector<double> seconds;
    size_t listed = 0;
    for (int run = 0; run < runs; ++run) {
        TessalineDocument doc;
        TMediaSourceProber prober;
        TSourceListPresenter list(doc, prober);
        QEventLoop loop;
        QObject::connect(&list, &TSourceListPresenter::addingFinished, &loop, &QEventLoop::quit);
        QElapsedTimer timer;
        timer.start();
        list.AddFolder(folder);
        if (list.IsAdding())
            loop.exec();
        seconds.push_back(timer.nsecsElapsed() / 1e9);
        listed = doc.SourceList.size();
        std::printf("run %d: %.3f s, %zu listed\n", run + 1, seconds.back(), listed);
    }
    std::sort(seconds.begin(), seconds.end());
    std::printf("median: %.3f s\n", seconds[seconds.size() / 2]);
    return listed > 0 ? 0 : 1;
}
