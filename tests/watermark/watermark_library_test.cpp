// The picture library without widgets: categories over the folders of
// "Example", the accepted types, the strip's geometry and hit ranges,
// selection and animation, Ok with and without a selection, copying a
// picture into "User" under the next free number, refusing what is not a
// usable picture, and deleting after the question.
#include "tests/support/temp_program_dir.h"
#include "tests/support/unprivileged.h"
#include "tests/watermark/test_gif.h"
#include "watermark/job/watermark_library.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <gtest/gtest.h>

namespace {

// Members are built in this order and destroyed in reverse. The library is never handed dir, yet
// the tests expect its folders below dir.path(), so dir has to be in place first. The library is
// constructed on pending, so pending stands before it and outlives it.
struct LibraryTest : ::testing::Test {
    TempProgramDir dir;
    PromptScope prompts;
    TPendingPicture pending;
    TWatermarkLibrary library{pending};

    // Writes a real, decodable PNG and returns its full path. The name may hold folders, which are
    // made first because saving does not create them. The check is an EXPECT because the ASSERT
    // macros only work in functions returning void.
    QString Png(const QString& name, QSize size = {30, 20})
    {
        QImage p(size, QImage::Format_ARGB32);
        p.fill(qRgba(200, 10, 10, 255));
        const QString path = dir.file(name);
        QDir().mkpath(QFileInfo(path).absolutePath());
        EXPECT_TRUE(p.save(path, "PNG"));
        return path;
    }
    // Keeps the library's own order, so comparing the result with a list also checks the sorting.
    QStringList Names() const
    {
        QStringList n;
        for (const QString& f : library.LibraryFiles())
            n << QFileInfo(f).fileName();
        return n;
    }
};

} // namespace

TEST_F(LibraryTest, AcceptedTypesFollowTheFilterText)
{
    struct Case {
        const char* name;
        bool accepted;
    };
    // None of these files exist, so the answer rests on the name alone. The upper-case ending in
    // "b.PNG" counts as png, and a name without an ending is refused.
    for (const Case c : {Case{"a.png", true}, Case{"b.PNG", true}, Case{"c.gif", true}, Case{"d.jpeg", true},
                         Case{"e.x3f", true}, Case{"f.iev", false}, Case{"g.jif", false}, Case{"h.pbm", false},
                         Case{"i.txt", false}, Case{"noext", false}, Case{"j.dicom", false}})
        EXPECT_EQ(TWatermarkLibrary::Accepted(QString::fromLatin1(c.name)), c.accepted) << c.name;
    EXPECT_TRUE(TWatermarkLibrary::QtFilter().startsWith(QLatin1String("All Pictures (*.tif *.gif")));
    // Qt separates filters with ";;", so finding it on both sides shows that PNG has an entry of
    // its own in the middle of the list.
    EXPECT_TRUE(TWatermarkLibrary::QtFilter().contains(QLatin1String(";;Portable Network Graphics (*.png);;")));
}

TEST_F(LibraryTest, ACategoryListsItsPicturesButNeverIev)
{
    // b is made before a, so the expected order cannot come from the order of creation.
    Png("Example/Protection/b.png");
    Png("Example/Protection/a.png");
    dir.write("Example/Protection/shape.iev", "vector objects");
    dir.write("Example/Protection/notes.txt", "words");
    // A folder whose name ends like a picture must not be listed as one.
    QDir().mkpath(dir.file("Example/Protection/sub.png"));
    ASSERT_TRUE(library.ShowCategory(TWatermarkLibrary::FirstCategory));
    EXPECT_EQ(Names(), (QStringList{"a.png", "b.png"}));
    EXPECT_EQ(library.LibrarySel(), 0);
    EXPECT_EQ(library.LibraryFolder(), dir.path() + "Example/Protection/");
    EXPECT_TRUE(QFile::exists(dir.file("Example/Protection/shape.iev"))); // left on disk
    EXPECT_FALSE(library.ThumbPicture(1).isNull());
}

TEST_F(LibraryTest, EmptyCategoryHasNoSelectionAndOkReadsNothing)
{
    ASSERT_TRUE(library.ShowCategory(3)); // "Love" does not exist: it lists as empty
    EXPECT_TRUE(library.LibraryFiles().isEmpty());
    EXPECT_EQ(library.LibrarySel(), -1);
    // The rule of 73 per picture plus 18 would give 18 here; with no pictures the width is 656
    // instead.
    EXPECT_EQ(library.StripWidth(), 656);
    EXPECT_EQ(library.IndexAt(10), -1);
    // A value set beforehand shows that a failing Ok leaves the pending path as it was, rather
    // than clearing it.
    pending.PendingImagePath = QStringLiteral("/kept.png");
    EXPECT_FALSE(library.Ok());
    EXPECT_EQ(pending.PendingImagePath, "/kept.png");
    EXPECT_FALSE(QDir(dir.file("Example/Love")).exists()); // only the user folder is made
}

TEST_F(LibraryTest, StripCellsAndHitRanges)
{
    for (int i = 0; i < 10; ++i)
        Png(QStringLiteral("Example/Business/%1.png").arg(i));
    ASSERT_TRUE(library.ShowCategory(2));
    EXPECT_EQ(library.StripWidth(), 10 * 73 + 18);
    EXPECT_EQ(TWatermarkLibrary::CellRect(0), QRect(9, 4, 66, 66));
    EXPECT_EQ(TWatermarkLibrary::CellRect(1), QRect(82, 4, 66, 66));
    struct Hit {
        int x, index;
    };
    // A hit range is 73 wide and starts at 0, not at the drawn cell's left edge of 9: 72 / 73
    // gives 0, 73 / 73 gives 1. With ten pictures 729 is the last x that hits, and 730 would be
    // index 10, which does not exist.
    for (const Hit h : {Hit{0, 0}, Hit{72, 0}, Hit{73, 1}, Hit{145, 1}, Hit{146, 2}, Hit{729, 9}, Hit{730, -1},
                        Hit{-1, -1}})
        EXPECT_EQ(library.IndexAt(h.x), h.index) << "x " << h.x;
    // 100 / 73 gives index 1, which Ok below turns into the path of 1.png.
    library.ClickAt(100);
    EXPECT_EQ(library.LibrarySel(), 1);
    library.ClickAt(800); // past the last picture: the selection stays
    EXPECT_EQ(library.LibrarySel(), 1);
    ASSERT_TRUE(library.Ok());
    EXPECT_EQ(pending.PendingImagePath, dir.file("Example/Business/1.png"));
    // A 30 × 20 picture fits its cell 66 wide and 44 high, centred.
    EXPECT_EQ(TWatermarkLibrary::ThumbRect({30, 20}, 1), QRect(82, 15, 66, 44));
    // The height limits this one: 66 / 40 is 1.65, so the width is 10 × 1.65 = 16.5, taken as 16.
    // The left edge is 9 + (66 - 16) / 2 = 34. For the picture above, the top is 4 + (66 - 44) / 2
    // = 15.
    EXPECT_EQ(TWatermarkLibrary::ThumbRect({10, 40}, 0), QRect(34, 4, 16, 66)); // 16.5 rounds to even
}

TEST_F(LibraryTest, AnAnimatedPictureAnimatesAStillOneStops)
{
    dir.write("Example/Animated/a.gif", MakeGif(8, 4, {qRgb(255, 0, 0), qRgb(0, 0, 255), qRgb(0, 255, 0)}, 10));
    Png("Example/Animated/b.png");
    ASSERT_TRUE(library.ShowCategory(0));
    // The GIF has to sort first, because showing the category selects index 0 and the animation is
    // expected without a click.
    ASSERT_EQ(Names(), (QStringList{"a.gif", "b.png"}));
    EXPECT_TRUE(library.Animating());
    // Each call moves the animation on by one frame, so the order of the calls matters: red, blue,
    // the green one dropped below, then red again.
    const QImage f0 = library.NextAnimationFrame();
    const QImage f1 = library.NextAnimationFrame();
    EXPECT_EQ(f0.size(), QSize(66, 66)); // stretched to the cell
    EXPECT_EQ(f0.pixel(30, 30), qRgb(255, 0, 0));
    EXPECT_EQ(f1.pixel(30, 30), qRgb(0, 0, 255));
    library.NextAnimationFrame();
    EXPECT_EQ(library.NextAnimationFrame().pixel(1, 1), qRgb(255, 0, 0)); // round again
    // 73 is the first x of index 1, the still picture. Selecting it ends the animation, and asking
    // for a frame then gives a null image.
    library.ClickAt(73);
    EXPECT_FALSE(library.Animating());
    EXPECT_TRUE(library.NextAnimationFrame().isNull());
}

TEST_F(LibraryTest, LoadingCopiesIntoUserUnderTheNextFreeNumber)
{
    const QString mine = Png("mine.png");
    // The user folder is made when missing.
    ASSERT_TRUE(library.ShowCategory(TWatermarkLibrary::UserCategory));
    EXPECT_TRUE(QDir(dir.file("Example/User")).exists());

    Png("Example/User/01.png");
    dir.write("Example/User/02.gif", MakeGif(2, 2, {qRgb(1, 1, 1)}, 5));
    // Two files are in the folder, so the copy becomes number 03 and takes the ending of its
    // source. An empty string means success.
    EXPECT_EQ(library.LoadPicture(mine), QString());
    EXPECT_TRUE(QFile::exists(dir.file("Example/User/03.png")));
    EXPECT_EQ(library.Category(), TWatermarkLibrary::UserCategory);
    // The fresh copy is also the selected picture.
    EXPECT_EQ(QFileInfo(library.LibraryFiles()[library.LibrarySel()]).fileName(), "03.png");
    // 03.png taken and one of three numbers free below: the count gives 04.
    EXPECT_EQ(TWatermarkLibrary::NextName(dir.file("Example/User/"), 2, ".png"), "04.png");
    // Freeing 01 does not change the answer: the search starts after the count passed in, at 03,
    // finds it taken and goes on to 04. Gaps below are not filled.
    QFile::remove(dir.file("Example/User/01.png"));
    EXPECT_EQ(TWatermarkLibrary::NextName(dir.file("Example/User/"), 2, ".png"), "04.png");

    // Ten files: the next copy is "11".
    for (int i = 4; i <= 11; ++i)
        dir.write(QStringLiteral("Example/User/x%1.txt").arg(i), "x");
    // 02.gif, 03.png and the eight text files make ten. Files that are not pictures count too;
    // otherwise the copy would be named 04.png.
    EXPECT_EQ(library.LoadPicture(mine), QString());
    EXPECT_TRUE(QFile::exists(dir.file("Example/User/11.png")));
}

TEST_F(LibraryTest, UnusablePicturesAreNotCopied)
{
    // Three different reasons to refuse: no content, content that does not decode despite a
    // picture's name, and a type that is not accepted.
    dir.write("bad/empty.png", QByteArray());
    dir.write("bad/words.png", "not a picture");
    dir.write("bad/shape.iev", "vector objects");
    for (const char* name : {"empty.png", "words.png", "shape.iev"}) {
        const QString text = library.LoadPicture(dir.file(QStringLiteral("bad/") + QLatin1String(name)));
        EXPECT_TRUE(text.contains(QLatin1String(name))) << text.toStdString();
    }
    // A missing folder also lists as empty, so this holds whether or not "User" was made.
    EXPECT_TRUE(QDir(dir.file("Example/User")).entryList(QDir::Files).isEmpty());
}

TEST_F(LibraryTest, AnUnwritableUserFolderSaysSo)
{
    using P = QFileDevice;
    // No write bit for anyone, the owner included. The execute bits are what allows entering a
    // folder.
    const auto readable = P::ReadOwner | P::ExeOwner | P::ReadOther | P::ExeOther | P::ReadGroup | P::ExeGroup;
    const QString mine = Png("mine.png");
    // The source stays readable for everyone, so a failure can only come from the target folder.
    QFile::setPermissions(mine, P::ReadOwner | P::ReadOther | P::ReadGroup);
    QDir().mkpath(dir.file("Example"));
    // Everyone may look in, no one may write into "Example".
    QFile::setPermissions(dir.path(), readable | P::WriteOwner);
    QFile::setPermissions(dir.file("Example"), readable);
    // Root ignores permission bits, so the call goes through RunUnprivileged for the bits to
    // matter.
    const QString said = RunUnprivileged([&] { return library.LoadPicture(mine); });
    EXPECT_TRUE(said.contains(QLatin1String("can not be created"))) << said.toStdString();

    // The folder is there but can not be written: nothing is copied.
    QFile::setPermissions(dir.file("Example"), readable | P::WriteOwner);
    QDir().mkpath(dir.file("Example/User"));
    QFile::setPermissions(dir.file("Example/User"), readable);
    const QString copy = RunUnprivileged([&] { return library.LoadPicture(mine); });
    QFile::setPermissions(dir.file("Example/User"), readable | P::WriteOwner);
    QFile::setPermissions(dir.path(), P::ReadOwner | P::WriteOwner | P::ExeOwner);
    EXPECT_TRUE(copy.contains(QLatin1String("can not be written"))) << copy.toStdString();
    EXPECT_TRUE(QDir(dir.file("Example/User")).entryList(QDir::Files).isEmpty());
}

TEST_F(LibraryTest, DeleteAsksFirst)
{
    Png("Example/Icon/a.png");
    Png("Example/Icon/b.png");
    ASSERT_TRUE(library.ShowCategory(5));
    // 80 / 73 gives index 1, b.png.
    library.ClickAt(80);
    // The answer is queued before the call because the question is asked during it.
    prompts.prompt().answers.enqueue(PromptAnswer::No);
    // Declining is not an error: No and Yes both return an empty string, and only the list and the
    // disk show the difference.
    EXPECT_EQ(library.DeleteSelected(nullptr), QString());
    EXPECT_EQ(Names().size(), 2);
    ASSERT_EQ(prompts.prompt().asked.size(), 1);
    EXPECT_EQ(prompts.prompt().asked[0].text, "Are you sure delete the image watermark?");
    EXPECT_EQ(prompts.prompt().asked[0].caption, "Tips");
    prompts.prompt().answers.enqueue(PromptAnswer::Yes);
    EXPECT_EQ(library.DeleteSelected(nullptr), QString());
    EXPECT_EQ(Names(), QStringList{"a.png"});
    EXPECT_FALSE(QFile::exists(dir.file("Example/Icon/b.png")));
    // The deleted picture was the last one at index 1, so the selection moves to the one that
    // remains.
    EXPECT_EQ(library.LibrarySel(), 0);
}
