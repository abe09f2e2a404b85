/*
 * Gives a dialog typed access to one section of a settings file. Reads go straight to the ini
 * file, with an added range check for indexes; the three writes all pass through Done, which
 * decides whether a failure is announced or just logged.
 */
#include "services/setup_writer.h"

#include "services/log.h"

TSetupWriter::TSetupWriter(const QString& path, const QString& section, QObject* parent)
    : QObject(parent), ini_(path), section_(section)
{
}

int TSetupWriter::ReadIndex(const QString& key, int def, int count) const
{
    const int v = ini_.ReadInteger(section_, key, def);
    // With count 3, a stored 3 or -1 gives def, which is not range-checked itself.
    return v >= 0 && v < count ? v : def;
}

bool TSetupWriter::ReadSwitch(const QString& key, bool def) const
{
    return ini_.ReadBool(section_, key, def);
}

QString TSetupWriter::ReadText(const QString& key, const QString& def) const
{
    return ini_.ReadString(section_, key, def);
}

bool TSetupWriter::WriteInteger(const QString& key, int value)
{
    return Done(ini_.WriteInteger(section_, key, value));
}

bool TSetupWriter::WriteSwitch(const QString& key, bool value)
{
    return Done(ini_.WriteBool(section_, key, value));
}

bool TSetupWriter::WriteText(const QString& key, const QString& value)
{
    return Done(ini_.WriteString(section_, key, value));
}

bool TSetupWriter::Done(bool ok)
{
    if (ok) {
        // A success rearms the announcement, even after SetProblemTold(true).
        told_ = false;
        return true;
    }
    LogMessage(ini_.lastError());
    if (!told_) {
        told_ = true;
        emit writeFailed(ini_.lastError());
    }
    return false;
}
