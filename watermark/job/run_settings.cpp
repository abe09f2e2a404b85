/*
 * Loads the run's options from Setup.ini in the program folder into a TRunSettings, and writes the
 * destination folder back. Reader and writer each open the file through the same helper and
 * section, so a stored folder is found again by the next read.
 */
#include "watermark/job/run_settings.h"

#include "services/ini_file.h"
#include "services/path_text.h"
#include "services/program_dir.h"

#include <QFileInfo>
#include <algorithm>

namespace {

IniFile Setup()
{
    return IniFile(ProgramDir() + QStringLiteral("Setup.ini"));
}

const QString kSection = QStringLiteral("Setup");

}  // namespace

QString DefaultOutputDir()
{
    const QString folder = ProgramDir() + QStringLiteral("OutputVideo/");
    return QFileInfo(folder).isDir() ? folder : ProgramDir();
}

TRunSettings ReadRunSettings()
{
    const IniFile ini = Setup();
    TRunSettings s;
    s.OutputDir = IncludeTrailingSlash(ini.ReadString(kSection, QStringLiteral("OutputDIR"), DefaultOutputDir()));
    // An entry of 9 becomes 5 and -1 becomes 0, so callers can rely on the range.
    s.ThreadMode = std::clamp(ini.ReadInteger(kSection, QStringLiteral("ThreadMode"), 3), 0, 5);
    s.SoundOn = ini.ReadBool(kSection, QStringLiteral("Sound"), true);
    s.SoundFile = ini.ReadString(kSection, QStringLiteral("SoundFile"), ProgramDir() + QStringLiteral("Complete.wav"));
    return s;
}

bool WriteOutputDir(const QString& folder, QString* error)
{
    IniFile ini = Setup();
    if (ini.WriteString(kSection, QStringLiteral("OutputDIR"), folder))
        return true;
    // The caller may pass null when the reason is not wanted.
    if (error)
        *error = ini.lastError();
    return false;
}
