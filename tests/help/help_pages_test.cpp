// The help pages of both programs: every link and picture a page names
// resolves, in the sources and in the program folder; and the picture maker
// makes every picture the pages show, from the real windows.
#include "tests/help/help_links.h"
#include "tests/support/qt_print.h"

#include <QImage>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Every unresolved reference of every page under root, one per line.
QString BrokenReferences(const QString& root)
{
    QString broken;
    for (const QString& page : HelpPages(root))
        for (const HelpReference& ref : LocalReferences(ReadText(page)))
            if (const QString why = BrokenReference(page, ref.target); !why.isEmpty())
                broken += QDir(root).relativeFilePath(page) + QStringLiteral(": ") + ref.attribute +
                          QStringLiteral("=\"") + ref.target + QStringLiteral("\": ") + why +
                          QLatin1Char('\n');
    return broken;
}

// The pictures (src of <img>) the pages under root/program show, relative
// to root.
QStringList Pictures(const QString& root)
{
    static const QRegularExpression img(QStringLiteral("<img\\b[^>]*\\bsrc\\s*=\\s*\"([^\"]*)\""));
    QStringList pictures;
    for (const QString& page : HelpPages(root))
        for (auto m = img.globalMatch(ReadText(page)); m.hasNext();)
            pictures << QDir(root).relativeFilePath(QFileInfo(page).dir().filePath(m.next().captured(1)));
    pictures.removeDuplicates();
    return pictures;
}

// A picture with something on it: loads, and is not one flat colour.
bool HasContent(const QString& path)
{
    const QImage image(path);
    if (image.isNull())
        return false;
    const QRgb first = image.pixel(0, 0);
    for (int y = 0; y < image.height(); y += 7)
        for (int x = 0; x < image.width(); x += 7)
            if (image.pixel(x, y) != first)
                return true;
    return false;
}

TEST(HelpPages, EachProgramHasAStartPageWithPictures)
{
    for (const char* program : {"tessaline", "quorvane"}) {
        const QString root = QStringLiteral(HELP_SOURCE_DIR "/") + QLatin1String(program);
        EXPECT_TRUE(QFileInfo(root + QStringLiteral("/index.html")).isFile()) << program;
        EXPECT_FALSE(Pictures(root).isEmpty()) << program;
    }
}

TEST(HelpPages, EveryLinkAndPictureResolves)
{
    // Where the pages are written, and where the build puts them for the
    // programs and the installer.
    for (const QString& root :
         {QStringLiteral(HELP_SOURCE_DIR), QStringLiteral(TOOLSET_PROGRAM_DIR "/help")}) {
        ASSERT_FALSE(HelpPages(root).isEmpty()) << root.toStdString();
        EXPECT_EQ(BrokenReferences(root), QString()) << root.toStdString();
    }
    for (const QString& picture : Pictures(QStringLiteral(HELP_SOURCE_DIR)))
        EXPECT_TRUE(HasContent(QStringLiteral(HELP_SOURCE_DIR "/") + picture)) << picture.toStdString();
}

TEST(HelpPages, ThePictureMakerPhotographsEveryWindowThePagesShow)
{
    QTemporaryDir out;
    ASSERT_TRUE(out.isValid());
    for (const char* program : {HELP_PICTURES_TESSALINE, HELP_PICTURES_QUORVANE}) {
        QProcess maker;
        maker.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        maker.start(QString::fromUtf8(program), {out.path(), QStringLiteral(TOOLSET_PROGRAM_DIR)});
        ASSERT_TRUE(maker.waitForFinished(300000)) << program;
    }
    // Windows the pages do not show yet may be missing; those they show may not.
    QStringList missing;
    for (const QString& picture : Pictures(QStringLiteral(HELP_SOURCE_DIR)))
        if (!HasContent(out.filePath(picture)))
            missing << picture;
    EXPECT_EQ(missing, QStringList());
}

} // namespace
