#pragma once
// TRunLauncher: starts a render from the main window ("Start Watermarking"):
// the question when there is nothing to stamp, the preview stopped, the
// old-film clip rewound, the layer stack committed and its snapshot handed
// to the render hook, the sources handed to the run dialog, which is then
// shown centred. When the dialog closes the last output file goes back into
// the document; the after-done "Exit" closes the main window through a
// one-second timer.
//
// Owner: the main window (created once, lives as long as it). Thread:
// interface thread.
#include <QObject>
#include <functional>

class QMainWindow;
class TessalineDocument;
class TOutPut_form;
class TPreviewPresenter;

class TRunLauncher : public QObject {
    Q_OBJECT
public:
    TRunLauncher(QMainWindow& mainWindow, TessalineDocument& doc, TPreviewPresenter& preview,
                 std::function<int()> afterDone);
    // Stops a render still going (its dialog goes with it).
    ~TRunLauncher() override;

    // False when the user went back to the main window or nothing is listed.
    bool Start();
    TOutPut_form& Form() { return *form_; }

private:
    QMainWindow& main_;
    TessalineDocument& doc_;
    TPreviewPresenter& preview_;
    TOutPut_form* form_;
};
