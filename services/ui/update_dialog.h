#pragma once
// UpdateDialog: the window of an update download, shared by both programs
// (tessaline's `TUpdata_form` "Update", quorvane's `TForm_Update`
// "Updating"): the text "Updating ...", the file counter `Label2` ("[i/n]"),
// the progress bar `ProgressBar1` with its percentage `Label3`, and the
// cancel button `Button1`. It shows the download it is attached to; the
// download starts 500 ms after the window has shown.
//
// Cancel (the button, Escape or closing the window) asks "In updating
// process, are you sure to exit?" once something has arrived; the download
// waits while the question is open.
//
// Owner: the main window (parent). The download is the update command's;
// the dialog only refers to it. Thread: interface thread.
#include "services/update_target.h"

#include <QDialog>
#include <QPointer>
#include <QTimer>

class QLabel;
class QProgressBar;
class QPushButton;
class UpdateDownload;

class UpdateDialog : public QDialog {
    Q_OBJECT
public:
    UpdateDialog(const QString& caption, QWidget* parent);

    void Attach(UpdateDownload* download);
    // Shows the dialog (modal to the program, without waiting here) and
    // downloads files after 500 ms.
    void Run(const QList<UpdateItem>& files);
    const QList<UpdateItem>& Files() const { return files_; }
    void SetPercentText(const QString& text);

    static constexpr int kStartDelayMs = 500;

public slots:
    void reject() override;

private:
    void FileStarted(int number, int count);
    void Progress(qint64 received, qint64 size);

    QPointer<UpdateDownload> download_;
    QList<UpdateItem> files_;
    QTimer start_;
    QLabel* counter_ = nullptr;
    QProgressBar* bar_ = nullptr;
    QLabel* percent_ = nullptr;
    QPushButton* cancel_ = nullptr;
};
