/*
 * Keeps the listing of one library folder, its selection and the selected picture's animation in
 * step. OpenCategory sets the folder and calls List, which rebuilds the files and selects the
 * first, and Select prepares the animation that NextAnimationFrame then steps through. Adding or
 * deleting a picture changes the disk first, lists the folder again and then moves the selection.
 * Problems come back as text, which ShowCategory sends out as a signal and LoadPicture and
 * DeleteSelected return to their caller.
 */
#include "watermark/job/watermark_library.h"

#include "services/log.h"
#include "services/program_dir.h"
#include "services/ui/prompt.h"
#include "services/rounding.h"
#include "watermark/job/picture_check.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <algorithm>

namespace {

const char* const kCategories[TWatermarkLibrary::Categories] = {
    "Animated", "Protection", "Business", "Love", "Festival", "Icon", "Feature", "Digital", "Cute", "Life", "User"};

} // namespace

TWatermarkLibrary::TWatermarkLibrary(TPendingPicture& pending, QObject* parent) : QObject(parent), pending_(pending) {}

QString TWatermarkLibrary::CategoryName(int k)
{
    return k >= 0 && k < Categories ? QString::fromLatin1(kCategories[k]) : QString();
}

const QString& TWatermarkLibrary::LibraryFilter()
{
    static const QString filter = QStringLiteral(
        "All Pictures "
        "(*.tif;*.gif;*.jpg;*.pcx;*.bmp;*.ico;*.cur;*.png;*.dcm;*.wmf;*.emf;*.tga;*.pxm;*.wbmp;*.jp2;*.j2k;*.dcx;*."
        "crw;*.psd;*.iev)|*.tif;*.gif;*.jpg;*.pcx;*.bmp;*.ico;*.cur;*.png;*.dcm;*.wmf;*.emf;*.tga;*.pxm;*.wbmp;*.jp2;"
        "*.j2k;*.dcx;*.crw;*.psd;*.iev|Portable Network Graphics (*.png)|*.png|CompuServe Bitmap (*.gif)|*.gif|JPEG "
        "Bitmap (*.jpg;*.jpeg;*.jpe;*.jif)|*.jpg;*.jpeg;*.jpe;*.jif|PaintBrush (*.pcx)|*.pcx|Windows Bitmap "
        "(*.bmp;*.dib;*.rle)|*.bmp;*.dib;*.rle|Windows Icon (*.ico)|*.ico|Windows Cursor (*.cur)|*.cur|TIFF Bitmap "
        "(*.tif;*.tiff;*.fax;*.g3n;*.g3f;*.xif)|*.tif;*.tiff;*.fax;*.g3n;*.g3f;*.xif|DICOM Bitmap "
        "(*.dcm;*.dic;*.dicom)|*.dcm;*.dic;*.dicom|Windows Metafile (*.wmf)|*.wmf|Enhanced Windows Metafile "
        "(*.emf)|*.emf|Targa Bitmap (*.tga;*.targa;*.vda;*.icb;*.vst;*.pix)|*.tga;*.targa;*.vda;*.icb;*.vst;*.pix|"
        "Portable Pixmap, GrayMap, BitMap (*.pxm;*.ppm;*.pgm;*.pbm)|*.pxm;*.ppm;*.pgm;*.pbm|Wireless Bitmap "
        "(*.wbmp)|*.wbmp|JPEG2000 (*.jp2)|*.jp2|JPEG2000 Code Stream (*.j2k;*.jpc;*.j2c)|*.j2k;*.jpc;*.j2c|Multipage "
        "PCX (*.dcx)|*.dcx|Camera RAW "
        "(*.crw;*.cr2;*.nef;*.raw;*.pef;*.raf;*.x3f;*.bay;*.orf;*.srf;*.mrw;*.dcr;*.sr2)|*.crw;*.cr2;*.nef;*.raw;*."
        "pef;*.raf;*.x3f;*.bay;*.orf;*.srf;*.mrw;*.dcr;*.sr2|Photoshop PSD (*.psd)|*.psd|Vectorial objects "
        "(*.iev)|*.iev");
    return filter;
}

QString TWatermarkLibrary::QtFilter()
{
    // "Name|patterns|Name|patterns" becomes "Name (p1 p2);;…" for Qt.
    const QStringList parts = LibraryFilter().split(QLatin1Char('|'));
    QStringList out;
    for (int i = 0; i + 1 < parts.size(); i += 2) {
        // The patterns already shown in the name are cut off, as Qt reads them from the
        // parentheses added here: "Windows Bitmap (*.bmp;*.dib;*.rle)" becomes "Windows Bitmap
        // (*.bmp *.dib *.rle)".
        QString name = parts[i];
        name.truncate(name.indexOf(QLatin1String(" (")) >= 0 ? name.indexOf(QLatin1String(" (")) : name.size());
        out << name + QStringLiteral(" (") + parts[i + 1].split(QLatin1Char(';')).join(QLatin1Char(' ')) +
                   QStringLiteral(")");
    }
    return out.join(QStringLiteral(";;"));
}

bool TWatermarkLibrary::Accepted(const QString& fileName)
{
    const QString suffix = QFileInfo(fileName).suffix();
    if (suffix.isEmpty())
        return false;
    // The dot and the semicolon make the whole extension match: "a.PNG" looks for ".png;", while
    // "a.jp" finds nothing although ".jp2;" is there.
    return LibraryFilter().contains(QStringLiteral(".") + suffix.toLower() + QStringLiteral(";"));
}

bool TWatermarkLibrary::ShowCategory(int k)
{
    QString problem;
    const bool ok = OpenCategory(k, &problem);
    if (!problem.isEmpty())
        emit tips(problem);
    return ok;
}

bool TWatermarkLibrary::OpenCategory(int k, QString* problem)
{
    // An unknown category leaves the current listing as it was and sets no message.
    if (k < 0 || k >= Categories)
        return false;
    category_ = k;
    folder_ = ProgramDir() + QStringLiteral("Example/") + CategoryName(k) + QStringLiteral("/");
    bool ok = true;
    // mkpath also succeeds when the folder exists. On failure the listing still goes ahead, so the
    // view shows the new category, and the caller learns of it from the result.
    if (k == UserCategory && !QDir().mkpath(folder_)) {
        ok = false;
        *problem = QStringLiteral("The folder \"%1\" can not be created; your own pictures can not be kept there.")
                       .arg(QDir::toNativeSeparators(folder_));
    }
    List();
    return ok;
}

void TWatermarkLibrary::List()
{
    animating_ = false;
    files_.clear();
    const QFileInfoList entries =
        QDir(folder_).entryInfoList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name | QDir::IgnoreCase);
    // Counted before the filter, because NextName starts its numbering from the number of files on
    // disk.
    entries_ = int(entries.size());
    for (const QFileInfo& f : entries)
        if (Accepted(f.fileName()))
            files_ << f.absoluteFilePath();
    sel_ = -1;
    // Selected before listed() is emitted, so its receivers already see the new selection; an
    // empty folder leaves -1.
    if (!files_.isEmpty())
        Select(0);
    emit listed();
}

void TWatermarkLibrary::Select(int i)
{
    sel_ = i;
    animating_ = false;
    animIndex_ = 0;
    animCount_ = 0;
    TPictureFrame first;
    // Frame 0 is loaded to learn the frame count. A file that does not load or has a single frame
    // stays selected but does not animate.
    if (i >= 0 && i < files_.size() && anim_.Load(files_[i], 0, first) && first.FrameCount >= 2) {
        animCount_ = first.FrameCount;
        animating_ = true;
    }
    emit selectionChanged();
}

int TWatermarkLibrary::StripWidth() const
{
    // Eight pictures need 602 pixels and get the view's 656; nine need 675.
    return std::max<int>(ViewWidth, int(files_.size()) * CellPitch + 18);
}

QRect TWatermarkLibrary::CellRect(int i)
{
    return QRect(9 + CellPitch * i, 4, CellSize, CellSize);
}

int TWatermarkLibrary::IndexAt(int x) const
{
    // Tested apart because integer division truncates towards zero: -5 / 73 would be picture 0.
    if (x < 0)
        return -1;
    // A whole 73-pixel column belongs to a picture, gap included: x = 150 gives 2.
    const int i = x / CellPitch;
    return i < files_.size() ? i : -1;
}

QRect TWatermarkLibrary::ThumbRect(QSize picture, int cell)
{
    // An empty size has no usable ratio and would divide by zero below.
    if (picture.isEmpty())
        return {};
    const double ratio = double(picture.width()) / picture.height();
    double w = CellSize * ratio, h = CellSize;
    // Wide pictures are limited by width: 400 × 200 has ratio 2, so w = 132 is cut to 66 and h
    // becomes 33. In cell 0 the result is at (9, 20), size 66 × 33.
    if (w > CellSize) {
        w = CellSize;
        h = CellSize / ratio;
    }
    if (h > CellSize) {
        h = CellSize;
        w = ratio * CellSize;
    }
    // Very long pictures would round to nothing: 2000 × 10 gives a height of 0.33, kept at 1
    // pixel.
    const int iw = std::max(1, RoundHalfEvenInt(w)), ih = std::max(1, RoundHalfEvenInt(h));
    const QRect c = CellRect(cell);
    return QRect(c.left() + (CellSize - iw) / 2, c.top() + (CellSize - ih) / 2, iw, ih);
}

QImage TWatermarkLibrary::ThumbPicture(int i) const
{
    if (i < 0 || i >= files_.size() || !PictureProblem(files_[i]).isEmpty())
        return {};
    // A source of its own leaves anim_ to the selected picture's animation.
    TImageFrameSource source;
    TPictureFrame f;
    if (!source.Load(files_[i], 0, f))
        return {};
    return f.Picture;
}

void TWatermarkLibrary::ClickAt(int x)
{
    const int i = IndexAt(x);
    // A press beyond the last picture keeps the selection.
    if (i >= 0)
        Select(i);
}

QImage TWatermarkLibrary::NextAnimationFrame()
{
    if (!animating_ || sel_ < 0 || sel_ >= files_.size())
        return {};
    TPictureFrame f;
    if (!anim_.Load(files_[sel_], animIndex_, f)) {
        // After a failed load the next call starts over from the first frame; the animation is not
        // switched off.
        animIndex_ = 0;
        return {};
    }
    // Wraps after the last frame: with three frames the index runs 0, 1, 2, 0.
    animIndex_ = (animIndex_ + 1) % std::max(1, animCount_);
    return f.Picture.scaled(CellSize, CellSize, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

bool TWatermarkLibrary::Ok()
{
    if (sel_ < 0 || sel_ >= files_.size())
        return false;
    pending_.PendingImagePath = files_[sel_];
    return true;
}

QString TWatermarkLibrary::NextName(const QString& folder, int listed, const QString& ext)
{
    // Starting from the count skips most taken numbers, and the loop passes the rest: with 02 and
    // 03 left after a deletion, 2 + 1 = 3 is taken and the name is 04. The test includes the
    // extension, so 03.jpg does not block 03.png. From 100 on the number has three digits.
    int n = listed + 1;
    auto name = [&] { return QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0')) + ext; };
    while (QFileInfo::exists(folder + name()))
        ++n;
    return name();
}

QString TWatermarkLibrary::LoadPicture(const QString& chosen)
{
    if (chosen.isEmpty())
        return {};
    const QFileInfo source(chosen);
    QString problem;
    if (!Accepted(source.fileName()))
        problem = QStringLiteral("The file \"%1\" is not of a picture type the library holds.").arg(source.fileName());
    else
        problem = PictureProblem(chosen);
    QString folderProblem;
    // The user category is opened even when the picture was refused, and a folder problem is
    // reported ahead of the picture's. Opening also refreshes folder_ and entries_, which the
    // target name is built from.
    if (!OpenCategory(UserCategory, &folderProblem))
        return folderProblem;
    if (!problem.isEmpty())
        return problem;
    const QString ext = source.suffix().isEmpty() ? QString() : QStringLiteral(".") + source.suffix();
    const QString target = folder_ + NextName(folder_, entries_, ext);
    if (!QFile::copy(chosen, target)) {
        // NextName chose a name that did not exist, so this removes only what the failed copy
        // left.
        QFile::remove(target); // no half copy left behind
        return QStringLiteral("The picture could not be copied into \"%1\": the folder can not be written.")
            .arg(QDir::toNativeSeparators(folder_));
    }
    List();
    // List stores absolute paths, so the target is brought to the same form before the search.
    const int i = int(files_.indexOf(QFileInfo(target).absoluteFilePath()));
    if (i >= 0) {
        Select(i);
        // List announced the listing with the first picture selected; this second signal shows the
        // strip with the new one.
        emit listed();
    }
    return {};
}

QString TWatermarkLibrary::DeleteSelected(QWidget* parent)
{
    if (sel_ < 0 || sel_ >= files_.size())
        return {};
    if (CurrentPrompt().Message(parent, QStringLiteral("Are you sure delete the image watermark?"),
                                QStringLiteral("Tips"), PromptButtons::YesNo, PromptIcon::Warning) != PromptAnswer::Yes)
        return {};
    const QString file = files_[sel_];
    // Remembered because List resets the selection.
    const int keep = sel_;
    if (!QFile::remove(file)) {
        LogMessage(QStringLiteral("Library: could not delete ") + file);
        return QStringLiteral("The picture \"%1\" could not be deleted.").arg(QFileInfo(file).fileName());
    }
    List();
    if (!files_.isEmpty()) {
        // The picture that moved into the gap is selected, or the new last one: deleting index 4
        // of five gives min(4, 3) = 3.
        Select(std::min<int>(keep, int(files_.size()) - 1));
        emit listed();
    }
    return {};
}
