#pragma once
// TSetupWriter: how a settings dialog reads and writes its keys of one
// section of a settings file ("Setup.ini"): typed reads with their defaults
// (an index outside its list gives the default), and writes made the moment
// a control changes.
//
// A write the system refuses emits writeFailed("Unable to write to <path>")
// once; later failures are only logged until a write succeeds again, so a
// folder standing where the file should be does not bring up a box for
// every click. When the user was already told at start that changes can
// not be kept (SetProblemTold), failures are only logged. The control that
// changed keeps its value either way.
//
// Owner: the dialog's presenter. Thread: interface thread.
#include "services/ini_file.h"

#include <QObject>
#include <QString>

class TSetupWriter : public QObject {
    Q_OBJECT
public:
    TSetupWriter(const QString& path, const QString& section, QObject* parent = nullptr);

    const QString& path() const { return ini_.path(); }

    // The key as an index 0 … count - 1; anything else gives def.
    int ReadIndex(const QString& key, int def, int count) const;
    // Any integer other than 0 is true; no integer gives def.
    bool ReadSwitch(const QString& key, bool def) const;
    QString ReadText(const QString& key, const QString& def) const;

    // True when written.
    bool WriteInteger(const QString& key, int value);
    bool WriteSwitch(const QString& key, bool value);
    bool WriteText(const QString& key, const QString& value);

    void SetProblemTold(bool told) { told_ = told; }

signals:
    void writeFailed(const QString& message);

private:
    bool Done(bool ok);

    IniFile ini_;
    QString section_;
    bool told_ = false;
};
