/*
 * Builds the profile array from two files and grows it when a user profile is saved. LoadCatalogue
 * must read "format.dat" before "User.ini", because a user slot refers by index to a catalogue
 * record from which it takes the fields it does not store. userSlots_ ties each slot of the file
 * to its record in the array. SaveProfileAs replaces the file first and changes the array and the
 * slots only after that succeeded, so memory and file move together.
 */
#include "converter/profile_catalogue.h"

#include "converter/format_dat.h"
#include "services/ini_file.h"
#include "services/replace_file.h"

#include <QFile>

namespace {

// The keys of a User.ini slot, in the order they are written.
const char* const kSlotKeys[] = {"Index",         "Name",          "categoryid",    "Width",    "Height",
                                 "Video_Bitrate", "Frame_Rate",    "Sample_Rate",   "Audio_Bitrate",
                                 "Channels",      "Interpolation", "ResizeStyle",   "Zoom",
                                 "AudioEncoder",  "VideoEncoder",  "Norm",          "Formate"};

// Section numbers start at 1 and userSlots_ at 0, so "Save_1" belongs to userSlots_[0].
QString SlotSection(int n) { return QStringLiteral("Save_%1").arg(n); }

// Fifteen significant digits bring a double of 29.97 out as "29.97"; seventeen would show its
// binary rounding as 29.969999999999999.
QString FloatText(double v) { return QString::number(v, 'g', 15); }

}  // namespace

bool TProfileCatalogue::ReadCatalogue(const QByteArray& formatDat, QString* error)
{
    // Parsing goes into a local list while the members are emptied first, so a malformed file
    // leaves an empty catalogue and nothing half read.
    QVector<TFormat> read;
    profiles_.clear();
    lastCatalogueIndex_ = -1;
    userSlots_ = MakeEmptySlots();
    if (!ReadFormatDat(formatDat, &read, error))
        return false;
    // Sorting has to come before any index is handed out, because a profile is known by its
    // position.
    SortAndRenumber(read);
    profiles_ = std::move(read);
    // Only catalogue records are present at this point: with 100 of them this is 99, and the first
    // user profile becomes record 100.
    lastCatalogueIndex_ = size() - 1;
    return true;
}

bool TProfileCatalogue::LoadCatalogue(const QString& folder, QString* error)
{
    QFile file(folder + QStringLiteral("format.dat"));
    if (!file.open(QIODevice::ReadOnly)) {
        profiles_.clear();
        lastCatalogueIndex_ = -1;
        if (error)
            *error = QStringLiteral("Can not open ") + file.fileName();
        return false;
    }
    if (!ReadCatalogue(file.readAll(), error))
        return false;
    AppendUserProfiles(IniFile(folder + QStringLiteral("User.ini")));
    return true;
}

void TProfileCatalogue::AppendUserProfiles(const IniFile& user)
{
    for (int n = 1; n <= kUserSlots; ++n) {
        const QString s = SlotSection(n);
        // Both a missing key and the stored -1 that SaveProfileAs writes for an unused slot mean
        // empty.
        const int index = user.ReadInteger(s, QStringLiteral("Index"), -1);
        if (index == -1)
            continue;
        // Supplies the fields that have no key in the slot. The bound is lastCatalogueIndex_ and
        // not size(), since earlier slots may already have been appended. An index outside the
        // catalogue starts from a default record, and the profile is still added.
        TFormat f = index >= 0 && index <= lastCatalogueIndex_ ? profiles_[index] : TFormat{};
        f.Name = user.ReadString(s, QStringLiteral("Name"), {});
        f.categoryid = user.ReadInteger(s, QStringLiteral("categoryid"), -1);
        f.Width = user.ReadInteger(s, QStringLiteral("Width"), -1);
        f.Height = user.ReadInteger(s, QStringLiteral("Height"), -1);
        f.Video_Bitrate = user.ReadInteger(s, QStringLiteral("Video_Bitrate"), -1);
        bool ok = false;
        // Read as text because the rate may have a fraction. Empty or unreadable text gives -1,
        // the same default as the whole-number fields.
        const double rate = user.ReadString(s, QStringLiteral("Frame_Rate"), {}).trimmed().toDouble(&ok);
        f.Frame_Rate = ok ? rate : -1;
        f.Sample_Rate = user.ReadInteger(s, QStringLiteral("Sample_Rate"), -1);
        f.Audio_Bitrate = user.ReadInteger(s, QStringLiteral("Audio_Bitrate"), -1);
        f.Channels = user.ReadInteger(s, QStringLiteral("Channels"), -1);
        f.Interpolation = user.ReadInteger(s, QStringLiteral("Interpolation"), -1);
        f.ResizeStyle = user.ReadInteger(s, QStringLiteral("ResizeStyle"), -1);
        f.Zoom = user.ReadInteger(s, QStringLiteral("Zoom"), -1);
        f.AudioEncoder = user.ReadString(s, QStringLiteral("AudioEncoder"), {});
        f.VideoEncoder = user.ReadString(s, QStringLiteral("VideoEncoder"), {});
        f.Norm = user.ReadInteger(s, QStringLiteral("Norm"), -1);
        f.Formate = user.ReadInteger(s, QStringLiteral("Formate"), -1);
        profiles_.append(f);
        // Empty slots take no record: with 100 catalogue profiles and only slots 1 and 3 filled,
        // they map to 100 and 101 while slot 2 stays -1.
        userSlots_[n - 1] = size() - 1;
    }
}

int TProfileCatalogue::SaveProfileAs(const QString& userIniPath, const TTree& entry, const QString& typedName,
                                    QString* error)
{
    // The file is rewritten whole from what can be read of it: a file that
    // is there but cannot be read would come out with every slot empty.
    if (QFile probe(userIniPath); probe.exists() && !probe.open(QIODevice::ReadOnly)) {
        if (error)
            *error = QStringLiteral("Unable to write to ") + userIniPath;
        return -1;
    }
    // A line break in the name would start lines of its own in the file
    // (another slot's keys, a section of its own).
    QString name = typedName;
    // Each character is replaced singly, so a CR LF pair becomes two blanks and the length of the
    // name is kept.
    name.replace(QLatin1Char('\r'), QLatin1Char(' ')).replace(QLatin1Char('\n'), QLatin1Char(' '));
    const IniFile user(userIniPath);
    // The values of the slots as they stand, each moved down one; the
    // twentieth falls off. Texts are copied unchanged, so a frame rate such
    // as 29.97 keeps its digits however often it moves.
    QByteArray text;
    // Values are matched to keys by position, so the list must follow kSlotKeys and hold one entry
    // for each key.
    auto writeSlot = [&text](int n, const QStringList& values) {
        text += '[' + SlotSection(n).toUtf8() + "]\n";
        for (int k = 0; k < int(std::size(kSlotKeys)); ++k)
            text += QByteArray(kSlotKeys[k]) + '=' + values[k].toUtf8() + '\n';
        text += '\n';
    };

    // Starting from the catalogue record carries over the fields that entry does not supply, just
    // as AppendUserProfiles does when it reads the slot back.
    TFormat saved = profiles_[entry.ProfileIndex];
    saved.Name = name;
    // The number of "User Defined" in the profile menu (kUserCategory); the text "22" written to
    // slot 1 below has to match it.
    saved.categoryid = 22;
    saved.Width = entry.OutWidth;
    saved.Height = entry.OutHeight;
    saved.Video_Bitrate = entry.VideoBitrate;
    saved.Frame_Rate = entry.FrameRate;
    saved.Sample_Rate = entry.SampleRate;
    saved.Audio_Bitrate = entry.AudioBitrate;
    saved.Channels = entry.Channels;
    saved.Interpolation = entry.Interpolation;
    saved.ResizeStyle = entry.ResizeStyle;
    saved.Zoom = entry.Zoom;
    saved.AudioEncoder = entry.AudioEncoder;
    saved.VideoEncoder = entry.VideoEncoder;
    saved.Norm = entry.Norm;
    saved.Formate = entry.Formate;

    // Index stores the catalogue profile the settings started from, not the new record's position,
    // which depends on how many user profiles are loaded.
    writeSlot(1, {QString::number(entry.ProfileIndex), name, QStringLiteral("22"), QString::number(saved.Width),
                  QString::number(saved.Height), QString::number(saved.Video_Bitrate),
                  FloatText(saved.Frame_Rate), QString::number(saved.Sample_Rate),
                  QString::number(saved.Audio_Bitrate), QString::number(saved.Channels),
                  QString::number(saved.Interpolation), QString::number(saved.ResizeStyle),
                  QString::number(saved.Zoom), saved.AudioEncoder, saved.VideoEncoder,
                  QString::number(saved.Norm), QString::number(saved.Formate)});
    // Stops at slot 19, which is written as slot 20; the old slot 20 is never copied.
    for (int n = 1; n < kUserSlots; ++n) {
        const QString s = SlotSection(n);
        QStringList values;
        for (const char* key : kSlotKeys)
            values << user.ReadString(s, QLatin1String(key), {});
        // Without this an unused slot would be written with an empty Index instead of the -1 that
        // marks it.
        if (user.ReadInteger(s, QStringLiteral("Index"), -1) == -1)
            values[0] = QStringLiteral("-1");
        writeSlot(n + 1, values);
    }

    // Not a buffered QSaveFile: on a full disk it would commit an empty file.
    if (!ReplaceFileContents(userIniPath, text)) {
        if (error)
            *error = QStringLiteral("Unable to write to ") + userIniPath;
        return -1;
    }
    profiles_.append(saved);
    // Runs from the end down; going upwards would spread the first value over all places. The
    // record whose slot drops out stays in profiles_, so indexes held elsewhere remain valid.
    for (int k = kUserSlots - 1; k > 0; --k)
        userSlots_[k] = userSlots_[k - 1];
    userSlots_[0] = size() - 1;
    return size() - 1;
}
