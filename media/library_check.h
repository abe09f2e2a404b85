#pragma once
// Start-up check of the media libraries: the libraries loaded at run time
// must have the major versions the programs were built with and offer the
// encoders a program needs. Thread: any.
#include <QString>
#include <QStringList>

// True when everything is in place; otherwise false with the reason in
// *problem (for the log; the user sees the programs' own message).
bool CheckMediaLibraries(const QStringList& encoders, QString* problem);

// The encoders each program cannot work without.
QStringList TessalineEncoders();
QStringList QuorvaneEncoders();
