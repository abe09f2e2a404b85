/*
 * Translates between a queue entry's settings and the texts of its drop-down lists. Filling takes
 * the choices from the profile or from fixed lists and selects the item whose text equals the
 * entry's value written out in the same wording; storing parses the selected texts back. Both
 * directions depend on that wording, such as "44100 Hz". Apart from the resolution list, a value
 * that no item matches leaves its list without a selection. Storing expects lists that were filled
 * for the same entry, and ends by setting the state and recomputing the size estimate.
 */
#include "converter/settings_lists.h"

#include "converter/queue_texts.h"

#include <cmath>

namespace {

const QString kKeepVolume = QStringLiteral("Keep original volume");

// Writes up to 15 significant digits without trailing zeros, so 29.97 gives "29.97" and 25 gives
// "25". The result has to equal a profile item exactly to be selected.
QString DecimalText(double v) { return QString::number(v, 'g', 15); }

// A count without a wording of its own becomes the bare number, so 4 gives "4". ApplySettingLists
// reads the count back from the first character, so each wording has to start with its digit.
QString ChannelsText(int channels)
{
    switch (channels) {
    case 1: return QStringLiteral("1 Channel Mono");
    case 2: return QStringLiteral("2 Channels Stereo");
    case 6: return QStringLiteral("6 Channels");
    default: return QString::number(channels);
    }
}

// The text up to the first blank.
QString FirstWord(const QString& text) { return text.section(QLatin1Char(' '), 0, 0); }

// The leading characters of text that are digits (and, with points, '.').
QString Leading(const QString& text, bool points)
{
    int n = 0;
    while (n < text.size() && (text[n].isDigit() || (points && text[n] == QLatin1Char('.'))))
        ++n;
    return text.left(n);
}

// The items have to be in place before Select, which searches them. The placeholder stays as it
// was.
void FillFrom(TSettingsList& list, QStringList items, const QString& selected)
{
    list.items = std::move(items);
    list.Select(selected);
}

}  // namespace

QStringList AspectRatioItems()
{
    return {QStringLiteral("Auto"), QStringLiteral("4:3"), QStringLiteral("16:9"), QStringLiteral("37:20"),
            QStringLiteral("47:20")};
}

QStringList VolumeItems()
{
    return {kKeepVolume,         QStringLiteral("255"), QStringLiteral("225"),
            QStringLiteral("200"), QStringLiteral("180"), QStringLiteral("150"),
            QStringLiteral("100"), QStringLiteral("50"),  QStringLiteral("0")};
}

QStringList ProfileListItems(const QString& list)
{
    // Splitting an empty text would give one empty item instead of none. Blanks beside a comma
    // stay in the item and would keep it from matching.
    return list.isEmpty() ? QStringList() : list.split(QLatin1Char(','));
}

QStringList EncoderItems(const QString& list)
{
    return list.isEmpty() ? QStringList{QStringLiteral("Default")} : ProfileListItems(list);
}

void ClearSettingsLists(TSettingsLists& lists)
{
    // Resetting the whole list drops its selection and placeholder too. The two fixed lists get
    // their items back below but stay unselected.
    for (TSettingsList& l : lists.lists)
        l = {};
    lists[SettingsList::AspectRatio].items = AspectRatioItems();
    lists[SettingsList::Volume].items = VolumeItems();
    lists.active = false;
}

void FillSettingsLists(TSettingsLists& lists, const TFormat& p, TTree& e)
{
    // Cleared first so that a profile without video shows no choices of the one before, and an old
    // "Same as source" placeholder disappears.
    for (SettingsList l : {SettingsList::Size, SettingsList::VideoBitrate, SettingsList::FrameRate,
                           SettingsList::VideoEncoder})
        lists[l] = {};
    if (p.Width != 0) {
        TSettingsList& size = lists[SettingsList::Size];
        FillFrom(size, ProfileListItems(p.SizeList), QStringLiteral("%1*%2").arg(e.OutWidth).arg(e.OutHeight));
        // A size the profile does not offer shows the first item. The entry keeps its own size,
        // because ApplySettingLists reads this list only when it is the changed one.
        if (size.current < 0 && !size.items.isEmpty())
            size.current = 0;
        // The division cuts off the part below 1000, so 1500500 looks for "1500 kbps".
        FillFrom(lists[SettingsList::VideoBitrate], ProfileListItems(p.VideoBitrateList),
                 QString::number(e.VideoBitrate / 1000) + QStringLiteral(" kbps"));
        FillFrom(lists[SettingsList::FrameRate], ProfileListItems(p.FrameRateList),
                 DecimalText(e.FrameRate) + QStringLiteral(" fps"));
        // Most profiles keep the source's rate (0), which no item names.
        if (e.FrameRate <= 0)
            lists[SettingsList::FrameRate].placeholder = QStringLiteral("Same as source");
        if (e.VideoEncoder.isEmpty())
            e.VideoEncoder = QStringLiteral("Default");
        FillFrom(lists[SettingsList::VideoEncoder], EncoderItems(p.VideoEnclist), e.VideoEncoder);
    }
    FillFrom(lists[SettingsList::AudioBitrate], ProfileListItems(p.AudioBitrateList),
             DecimalText(double(e.AudioBitrate) / 1000) + QStringLiteral(" kbps"));
    FillFrom(lists[SettingsList::SampleRate], ProfileListItems(p.SampleRateList),
             QString::number(e.SampleRate) + QStringLiteral(" Hz"));
    FillFrom(lists[SettingsList::Channels], ProfileListItems(p.ChannelsList), ChannelsText(e.Channels));
    if (e.AudioEncoder.isEmpty())
        e.AudioEncoder = QStringLiteral("Default");
    FillFrom(lists[SettingsList::AudioEncoder], EncoderItems(p.AudioEnclist), e.AudioEncoder);

    FillFrom(lists[SettingsList::AspectRatio], AspectRatioItems(),
             e.AspectRatio.isEmpty() ? QStringLiteral("Auto") : e.AspectRatio);
    FillFrom(lists[SettingsList::Volume], VolumeItems(), e.Volume == -1 ? kKeepVolume : QString::number(e.Volume));
    lists[SettingsList::Norm] = {};
    lists.active = true;
}

void ApplySettingLists(const TSettingsLists& lists, SettingsList changed, TTree& e)
{
    const QString text = lists[changed].Text();
    bool ok = false;
    // The size and both bit rates are stored only when their own list changed. Their lists may
    // show a fallback or a shortened value, which would otherwise replace the entry's exact one.
    switch (changed) {
    case SettingsList::Size:
        if (text.contains(QLatin1String("Keep Original"))) {
            e.OutWidth = e.SourceWidth;
            e.OutHeight = e.SourceHeight;
        } else if (text.contains(QLatin1Char('*'))) {
            const int star = int(text.indexOf(QLatin1Char('*')));
            const int w = text.left(star).trimmed().toInt(&ok);
            // Each half is converted by itself, so "640*x" sets the width to 640 and keeps the
            // height.
            if (ok)
                e.OutWidth = w;
            const int h = text.mid(star + 1).trimmed().toInt(&ok);
            if (ok)
                e.OutHeight = h;
        }
        break;
    case SettingsList::VideoBitrate:
        if (const qlonglong kbps = FirstWord(text).toLongLong(&ok); ok)
            e.VideoBitrate = kbps * 1000;
        break;
    case SettingsList::AudioBitrate:
        // Rounded because 22.05 has no exact double, and its product with 1000 may land just
        // beside 22050.
        if (const double kbps = FirstWord(text).toDouble(&ok); ok)
            e.AudioBitrate = std::llround(kbps * 1000);
        break;
    default:
        break;
    }

    // Encoders and aspect ratio are copied as text, so a list without a selection empties them.
    // The numeric settings keep their old value then, because an empty text does not convert.
    e.VideoEncoder = lists[SettingsList::VideoEncoder].Text();
    if (const double rate = Leading(lists[SettingsList::FrameRate].Text(), true).toDouble(&ok); ok)
        e.FrameRate = rate;
    e.AspectRatio = lists[SettingsList::AspectRatio].Text();
    if (const int norm = lists[SettingsList::Norm].Text().toInt(&ok); ok)
        e.Norm = norm;
    e.AudioEncoder = lists[SettingsList::AudioEncoder].Text();
    if (const qlonglong rate = Leading(lists[SettingsList::SampleRate].Text(), false).toLongLong(&ok); ok)
        e.SampleRate = rate;
    if (const int channels = lists[SettingsList::Channels].Text().left(1).toInt(&ok); ok)
        e.Channels = channels;
    const QString volume = lists[SettingsList::Volume].Text();
    if (volume == kKeepVolume)
        e.Volume = -1;
    else if (const int v = volume.toInt(&ok); ok)
        e.Volume = v;

    e.State = QStringLiteral("Ready");
    // A clipped entry converts only its span, as its estimate says.
    const int64_t duration = e.ClipOn ? e.ClipEnd - e.ClipStart : e.Duration;
    // Has to follow the bit rate cases above, since it is computed from the values they store.
    e.EstimatedSize = EstimateSize(duration, e.AudioBitrate, e.VideoBitrate);
}
