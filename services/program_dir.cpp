/*
 * Answers with the override when one is set, else with the executable's folder; an empty override
 * means none, and either gets its trailing slash here.
 */
#include "services/program_dir.h"

#include "services/path_text.h"

#include <QCoreApplication>
#include <QMutex>

namespace {
QMutex g_lock;
QString g_override;
}  // namespace

QString ProgramDir()
{
    {
        QMutexLocker lock(&g_lock);
        if (!g_override.isEmpty())
            return g_override;
    }
    return IncludeTrailingSlash(QCoreApplication::applicationDirPath());
}

void SetProgramDir(const QString& folder)
{
    QMutexLocker lock(&g_lock);
    g_override = folder.isEmpty() ? QString() : IncludeTrailingSlash(folder);
}
