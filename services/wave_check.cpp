#include "services/wave_check.h"

#include <QFileInfo>

#include <SDL.h>

QString WaveFileProblem(const QString& path)
{
    const QFileInfo file(path);
    if (!file.exists())
        return QStringLiteral("the file can not be found");
    if (!file.isFile())
        return QStringLiteral("it is not a file");
    // SDL's own reader, the one that plays it, decides; it needs no audio
    // device.
    SDL_AudioSpec spec;
    Uint8* buffer = nullptr;
    Uint32 length = 0;
    if (!SDL_LoadWAV(path.toLocal8Bit().constData(), &spec, &buffer, &length))
        return QStringLiteral("not a wave file that can be played (%1)").arg(QString::fromUtf8(SDL_GetError()));
    SDL_FreeWAV(buffer);
    if (length == 0)
        return QStringLiteral("the file holds no sound");
    return {};
}
