#pragma once
// Helpers of the install and uninstall tests: folders written and listed as
// trees, and a whole uninstall run driven without its window.
#include "tests/support/temp_program_dir.h"
#include "uninstall/uninstall_session.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <stdexcept>

// A temporary folder by its path without links, which is how the installer
// writes it and how the uninstaller sees its own folder.
class TempFolder {
public:
    TempFolder()
    {
        if (!dir_.isValid())
            throw std::runtime_error("cannot make a temporary folder");
        path_ = QFileInfo(dir_.path()).canonicalFilePath();
    }
    const QString& path() const { return path_; }
    QString operator/(const QString& rel) const { return path_ + QLatin1Char('/') + rel; }

private:
    QTemporaryDir dir_;
    QString path_;
};

inline void WriteFile(const QString& path, const QByteArray& data = "x")
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly) || f.write(data) != data.size())
        throw std::runtime_error("cannot write test file");
}

// Everything below root, relative: folders end with "/", links show "-> target".
inline QStringList Tree(const QString& root)
{
    QStringList out;
    QDirIterator it(root, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QFileInfo fi(it.next());
        QString rel = QDir(root).relativeFilePath(fi.filePath());
        if (fi.isSymLink())
            rel += QStringLiteral(" -> ") + fi.symLinkTarget();
        else if (fi.isDir())
            rel += QLatin1Char('/');
        out << rel;
    }
    out.sort();
    return out;
}

// Removes the desktop entries, every manifest line and finishes, as the
// window does, without the waits.
inline QList<UninstallStep> RunAllSteps(TUninstallSession& session)
{
    QList<UninstallStep> steps;
    session.RemoveDesktopEntries();
    while (!session.AtEnd())
        steps << session.Step();
    session.Finish(nullptr);
    return steps;
}
