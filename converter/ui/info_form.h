#pragma once
// TForm_info: quorvane's "Information" dialog for one queue file, made once
// at start. ShowFile() opens the file with its own media decoder, fills the
// read-only boxes (`Edit1` name, `edit4` folder with "Open" beside it
// (`Button_open`), `Edit2` duration, `Edit3` bit rate, `edit5` size, `edit6`
// creation time, `edit7` … `edit9` video, `edit10` … `edit13` audio) from
// MediaInfoTexts() and shows them modally; "OK" and "Cancel" both close,
// and closing closes the file.
//
// Owner: the main window (parent). Thread: interface thread.
#include "media/media_decoder.h"

#include <QDialog>

class QLineEdit;
struct TMediaInfoTexts;

class TForm_info : public QDialog {
    Q_OBJECT
public:
    explicit TForm_info(QWidget* parent);

    // Opens path and shows its information modally. A file that cannot be
    // opened is reported (caption "Tips") and no dialog shows; false then.
    bool ShowFile(const QString& path);
    // Fills the boxes without showing (ShowFile's first half); false when
    // the file cannot be opened, with the reason in error.
    bool Load(const QString& path, QString* error);

    QLineEdit* Box(const char* name) const;

protected:
    void hideEvent(QHideEvent* event) override;

private:
    void Fill(const TMediaInfoTexts& t);

    MediaDecoder decoder_;
};
