#pragma once
// TWatermarkLibrary: the rules of the picture library browser without
// widgets. The library is the folders of "Example" in the program folder,
// one per category button (YCLButton0 "Animated" … YCLButton10 "User"); the
// browser lists one folder at a time as a strip of 66 × 66 thumbnails 73
// pixels apart, selects by click, animates the selected picture when it has
// several frames, copies a picture from disk into "Example/User" under the
// next free two-digit number, deletes the selected picture after asking,
// and hands the chosen path back through the document's PendingImagePath.
//
// Files are listed in name order; a file whose extension the picture filter
// does not accept is left out (it stays on disk).
//
// Owns its listing and the animation's frame source; the document is the
// main window's. Thread: interface thread.
#include "watermark/job/pending_picture.h"
#include "watermark/layers/image_frame_source.h"

#include <QImage>
#include <QObject>
#include <QRect>
#include <QString>
#include <QStringList>

class QWidget;

class TWatermarkLibrary : public QObject {
    Q_OBJECT
public:
    static constexpr int Categories = 11;
    static constexpr int UserCategory = 10;
    static constexpr int FirstCategory = 1;  // every opening shows "Protection"
    static constexpr int CellSize = 66;
    static constexpr int CellPitch = 73;
    static constexpr int StripHeight = 87;
    static constexpr int ViewWidth = 656;   // the scroll box
    static constexpr int AnimationMs = 100; // one frame of the selected animation

    explicit TWatermarkLibrary(TPendingPicture& pending, QObject* parent = nullptr);

    // The folder name of category k ("Animated" … "User").
    static QString CategoryName(int k);
    // The dialog's picture filter as the program keeps it ("|"-separated),
    // the Qt form of it for the open dialog, and the extension rule: an
    // extension is accepted when it, in lower case and followed by ";",
    // occurs in the filter.
    static const QString& LibraryFilter();
    static QString QtFilter();
    static bool Accepted(const QString& fileName);

    // Shows category k: the folder (the user's created when missing; false
    // with a message when it cannot be), the listing, the first picture
    // selected and its animation started.
    bool ShowCategory(int k);
    int Category() const { return category_; }
    const QString& LibraryFolder() const { return folder_; }
    const QStringList& LibraryFiles() const { return files_; }
    int LibrarySel() const { return sel_; }

    // Strip geometry: the strip's width (at least the view's), cell i, and
    // the picture index under strip x (−1 none).
    int StripWidth() const;
    static QRect CellRect(int i);
    int IndexAt(int x) const;
    // The thumbnail of a picture in its cell: fitted to 66 × 66, centred.
    static QRect ThumbRect(QSize picture, int cell);
    // The picture of file i over white, for its thumbnail (null when it
    // does not load).
    QImage ThumbPicture(int i) const;

    // A press on the strip (any button but the right one).
    void ClickAt(int x);
    bool Animating() const { return animating_; }
    // The next frame of the selected animation, stretched to 66 × 66 (null
    // when there is none).
    QImage NextAnimationFrame();

    // Ok (or a double click on a picture): true when a picture was chosen,
    // PendingImagePath then names it. With nothing selected nothing is read.
    bool Ok();
    // browse_button with the file the open dialog chose: copied into the
    // user category as the next free two-digit name. Empty, or the message
    // for the user when nothing was copied.
    QString LoadPicture(const QString& chosen);
    // The name a picture with extension ext (".png") gets in a folder
    // holding `listed` files: the next free two-digit number.
    static QString NextName(const QString& folder, int listed, const QString& ext);
    // del_button: asks "Are you sure delete the image watermark?" over
    // `parent` (the dialog: a question without a window would end the
    // program when it closes, the main window being hidden while an editor
    // is up) and deletes the selected picture. Empty, or the message when
    // it could not.
    QString DeleteSelected(QWidget* parent);

signals:
    void listed();           // the listing changed: strip, thumbnails, selection
    void selectionChanged();
    void tips(const QString& text);

private:
    // ShowCategory without the message: the problem, if any, into *problem.
    bool OpenCategory(int k, QString* problem);
    void List();
    void Select(int i);

    TPendingPicture& pending_;
    int category_ = -1;
    QString folder_;
    QStringList files_;
    int entries_ = 0; // every file in the folder, accepted or not
    int sel_ = -1;
    bool animating_ = false;
    int animIndex_ = 0;
    int animCount_ = 0;
    TImageFrameSource anim_;
};
