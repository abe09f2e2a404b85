#pragma once
// TINFO_form ("Video Info"): the properties of one source video in
// read-only boxes: `Edit1` file name, `Edit2` duration, `Edit3` bit rate,
// `edit5` file size, `edit6` creation time ("yyyy-mm-dd,hh:mm:ssss"),
// `edit7` video codec, `edit8` frame size, `edit9` frame rate, `edit10`
// audio codec, `edit11` audio bit rate, `edit12` sample rate, `edit13`
// channels; `Button1` ("OK") closes it.
//
// ShowFile opens the dialog (window-modal, without a nested loop) and reads
// the file on a worker thread; the boxes fill when the description arrives
// (filled()). A file that cannot be opened closes the dialog and says why.
// Made once by the main window and kept. Thread: interface thread.
#include "media/media_probe.h"

#include <QDialog>

class QLineEdit;
class QPushButton;

class TINFO_form : public QDialog {
    Q_OBJECT
public:
    explicit TINFO_form(QWidget* parent = nullptr);

    void ShowFile(const QString& path);

    QLineEdit *Edit1, *Edit2, *Edit3, *edit5, *edit6, *edit7, *edit8, *edit9, *edit10, *edit11, *edit12, *edit13;
    QPushButton* Button1;

signals:
    void filled();
    // The file could not be opened; the dialog has closed.
    void failed(const QString& message);

protected:
    void hideEvent(QHideEvent* e) override;

private:
    void Probed(quint64 ticket, const ProbeResult& result);
    void Clear();

    MediaProbe probe_;
    quint64 ticket_ = 0;
    QString path_;
};
