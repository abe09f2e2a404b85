#include "services/setup_file_check.h"

#include "services/log.h"

#include <QFile>
#include <QFileInfo>

namespace {

// Control characters other than tab and the line ends do not occur in a
// text file of settings; a run of zeros is what an interrupted write or a
// disk fault leaves.
bool LooksDamaged(const QByteArray& data)
{
    for (const char c : data) {
        const auto u = static_cast<unsigned char>(c);
        if ((u < 0x20 && u != '\t' && u != '\n' && u != '\r') || u == 0x7F)
            return true;
    }
    return false;
}

QString FreeName(const QString& path)
{
    QString name = path + QStringLiteral(".damaged");
    for (int n = 2; QFileInfo::exists(name) || QFileInfo(name).isSymLink(); ++n)
        name = path + QStringLiteral(".damaged-%1").arg(n);
    return name;
}

} // namespace

TSetupFileCheck CheckSetupFile(const QString& path)
{
    TSetupFileCheck r;
    const QFileInfo info(path);
    if (!info.exists() && !info.isSymLink())
        return r;
    const QString defaults = QStringLiteral("The program starts with the default settings");
    if (info.isDir() || !info.isFile()) {
        r.Writable = false;
        r.Problem = QStringLiteral("The settings file \"%1\" is not a file (%2). %3, and changed settings can not "
                                   "be kept until it is moved away.")
                        .arg(path, info.isDir() ? QStringLiteral("a folder is in its place")
                                                : QStringLiteral("it can not be opened"),
                             defaults);
        LogMessage(r.Problem);
        return r;
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        r.Writable = false;
        r.Problem = QStringLiteral("The settings file \"%1\" can not be read (%2). %3, and changed settings can "
                                   "not be kept.")
                        .arg(path, file.errorString(), defaults);
        LogMessage(r.Problem);
        return r;
    }
    const QByteArray data = file.readAll();
    file.close();
    if (!LooksDamaged(data))
        return r;
    const QString aside = FreeName(path);
    if (QFile::rename(path, aside)) {
        r.KeptAs = aside;
        r.Problem = QStringLiteral("The settings file \"%1\" is damaged. %2; the damaged file was kept as \"%3\".")
                        .arg(path, defaults, aside);
    } else {
        // It stays where it is, so every read keeps passing over the bad
        // lines; writes still work on the lines that are good.
        r.Problem = QStringLiteral("The settings file \"%1\" is damaged and could not be set aside. Settings that "
                                   "can not be read are the defaults.")
                        .arg(path);
    }
    LogMessage(r.Problem);
    return r;
}
