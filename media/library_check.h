#pragma once
// Start-up check of the media libraries: the libraries loaded at run time
// must have the major versions the programs were built with and offer the
// encoders a program needs. Thread: any.
#include "media/media_error.h"

#include <QStringList>

// Empty when everything is in place; otherwise the reason (for the log; the
// user sees the programs' own message).
MediaError CheckMediaLibraries(const QStringList& encoders);

// The encoders each program cannot work without.
QStringList TessalineEncoders();
QStringList QuorvaneEncoders();
