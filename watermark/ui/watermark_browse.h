#pragma once
// Twatermark_browse: the picture library ("Browse", 656 × 188): the eleven
// category buttons `YCLButton0` … `YCLButton10` (the one shown is
// disabled), the strip of thumbnails in its scroll box, the selected
// animation played one frame per 100 ms (`Timer_gif`), `browse_button`
// ("Load Watermark") copying a picture from disk into the user category,
// `del_button`, `ok_BUTTON` and `cancel_button`. Ok or a double click hands
// the chosen path back through PendingImagePath; Cancel leaves it.
//
// Thin: TWatermarkLibrary (watermark_library.h) holds the rules. Owns that
// model and its widgets; the pending picture is the document's. Thread:
// interface thread.
#include "watermark/job/watermark_library.h"

#include <QDialog>
#include <QTimer>

class QPushButton;
class QScrollArea;
class TLibraryStrip;

class Twatermark_browse : public QDialog {
    Q_OBJECT
public:
    Twatermark_browse(TPendingPicture& pending, QWidget* parent = nullptr);

    TWatermarkLibrary& Library() { return library_; }
    TLibraryStrip& Strip() { return *strip_; }

    // The buttons' handlers.
    void ShowCategory(int k);
    void OkClick();
    void LoadClick();
    void DeleteClick();

protected:
    void showEvent(QShowEvent* e) override;
    void done(int r) override;

private:
    void Listed();
    void SelectionChanged();

    TWatermarkLibrary library_;
    TLibraryStrip* strip_ = nullptr;
    QScrollArea* scroll_ = nullptr;
    QPushButton* buttons_[TWatermarkLibrary::Categories] = {};
    QPushButton* delete_ = nullptr;
    QPushButton* ok_ = nullptr;
    QTimer gif_;
};
