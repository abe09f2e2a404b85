#pragma once
// The settings the run reads from "Setup.ini" (section "Setup"): the
// destination folder "OutputDIR", the encoder's "ThreadMode", the completion
// sound switch "Sound" and its file "SoundFile", each with its default.
// Nothing is cached: every call reads the file.
//
// Thread: interface thread (the file is written there).
#include <QString>

struct TRunSettings {
    QString OutputDir;  // ends with "/"
    int ThreadMode = 3;
    bool SoundOn = true;
    QString SoundFile;
};

// The program folder + "OutputVideo/" when that folder exists, else the
// program folder.
QString DefaultOutputDir();
TRunSettings ReadRunSettings();
// Stores the destination folder; false with *error ("Unable to write to ...").
bool WriteOutputDir(const QString& folder, QString* error);
