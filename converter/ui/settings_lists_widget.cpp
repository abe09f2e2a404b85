/*
 * Builds a labelled combo box for each row of one table and keeps the boxes in step with the
 * presenter for a single view. A user's pick goes out through Choose(); the presenter's
 * listsChanged signal, filtered by view, brings the resulting state back through Show(). The
 * widget keeps no copy of the settings, so Show() reads the presenter's lists anew each time and
 * may be called at any point after the boxes exist.
 */
#include "converter/ui/settings_lists_widget.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QSignalBlocker>

namespace {

// One table row serves both views: the constructor takes either the panel or the dialog pair of
// name and caption.
struct ListDef {
    SettingsList list;
    const char* panelName;
    const char* dialogName;
    const char* panelCaption;
    const char* dialogCaption;
    int column;  // 0 video, 1 audio
};

// In the order they stand in their columns; "Norm" has no items and stays
// hidden.
const ListDef kLists[] = {
    {SettingsList::Size, "Video_size", "Video_size1", "Resolution:", "Resolution:", 0},
    {SettingsList::VideoEncoder, "Video_Encoder", "Video_Encoder", "Encoder:", "Encoder:", 0},
    {SettingsList::VideoBitrate, "video_quality", "video_quality1", "Video Bit Rate:", "Bit Rate:", 0},
    {SettingsList::FrameRate, "Video_FrameRate", "Video_FrameRate", "Frame Rate:", "Frame Rate:", 0},
    {SettingsList::AspectRatio, "AspectRatio", "AspectRatio", "Aspect Ratio:", "Aspect Ratio:", 0},
    {SettingsList::Norm, "Norm", "Norm", "Norm:", "Norm:", 0},
    {SettingsList::AudioEncoder, "Audio_Encoder", "Audio_Encoder", "Encoder:", "Encoder:", 1},
    {SettingsList::AudioBitrate, "audio_quality", "audio_quality1", "Bit Rate:", "Bit Rate:", 1},
    {SettingsList::SampleRate, "Audio_SampleRate", "Audio_SampleRate", "Sample Rate:", "Sample Rate:", 1},
    {SettingsList::Channels, "Channels", "Channels", "Channels:", "Channels:", 1},
    {SettingsList::Volume, "Audio_Volume", "Audio_Volume", "Volume:", "Volume:", 1},
};

}  // namespace

SettingsListsWidget::SettingsListsWidget(ProfileSettingsPresenter& presenter, ProfileSettingsPresenter::View view,
                                         QWidget* parent)
    : QWidget(parent), presenter_(presenter), view_(view)
{
    const bool dialog = view == ProfileSettingsPresenter::View::Dialog;
    setObjectName(dialog ? QStringLiteral("SettingsLists") : QStringLiteral("SettingsPanel"));
    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(8, 6, 8, 6);
    grid->setHorizontalSpacing(8);
    grid->setVerticalSpacing(5);
    for (int c = 0; c < 2; ++c) {
        auto* head = new QLabel(c == 0 ? QStringLiteral("Video") : QStringLiteral("Audio"), this);
        head->setObjectName(c == 0 ? QStringLiteral("VideoHeader") : QStringLiteral("AudioHeader"));
        QFont bold = head->font();
        bold.setBold(true);
        head->setFont(bold);
        grid->addWidget(head, 0, c * 2, 1, 2);
    }
    // Row 0 holds the headings, so both counters start at 1. Each table column spans two grid
    // columns, label then box: the audio encoder, column 1, lands in row 1 at grid columns 2 and
    // 3.
    int rows[2] = {1, 1};
    for (const ListDef& d : kLists) {
        auto* combo = new QComboBox(this);
        combo->setObjectName(QLatin1String(dialog ? d.dialogName : d.panelName));
        combo->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
        combo->setMinimumContentsLength(12);
        auto* label = new QLabel(QLatin1String(dialog ? d.dialogCaption : d.panelCaption), this);
        label->setBuddy(combo);
        const int row = rows[d.column]++;
        grid->addWidget(label, row, d.column * 2);
        grid->addWidget(combo, row, d.column * 2 + 1);
        if (d.list == SettingsList::Norm) {
            label->hide();
            combo->hide();
        }
        combos_[size_t(d.list)] = combo;
        const SettingsList list = d.list;
        // The activated signal comes from the user's choice only, so setCurrentIndex() in Show()
        // does not come back here as a new choice.
        connect(combo, &QComboBox::activated, this, [this, list](int index) { presenter_.Choose(view_, list, index); });
    }
    grid->setColumnStretch(1, 1);
    grid->setColumnStretch(3, 1);
    // The first row below the longer column takes the spare height. Six video lists, the hidden
    // one included, leave rows[0] at 7 and five audio lists leave rows[1] at 6, so row 7
    // stretches.
    grid->setRowStretch(std::max(rows[0], rows[1]), 1);
    connect(&presenter_, &ProfileSettingsPresenter::listsChanged, this, [this](ProfileSettingsPresenter::View v) {
        if (v == view_)
            Show();
    });
    // The first fill is done by hand, since the signal tells only of later changes.
    Show();
}

void SettingsListsWidget::Show()
{
    const TSettingsLists& lists = presenter_.Lists(view_);
    for (const ListDef& d : kLists) {
        QComboBox* combo = combos_[size_t(d.list)];
        const TSettingsList& l = lists[d.list];
        // Clearing and refilling move the current index by themselves; the block, which lasts to
        // the end of this loop step, keeps those passing states from listeners.
        const QSignalBlocker block(combo);
        QStringList shown;
        for (int k = 0; k < combo->count(); ++k)
            shown << combo->itemText(k);
        // The items are rebuilt only when their texts or order differ; a mere change of the
        // current item leaves them alone.
        if (shown != l.items) {
            combo->clear();
            combo->addItems(l.items);
        }
        combo->setPlaceholderText(l.placeholder);
        // This must follow the refill, which resets the index. With -1 no item is current and the
        // box shows the placeholder.
        combo->setCurrentIndex(l.current);
        // A list with nothing to choose (an audio-only profile's video
        // lists, no entry selected) is greyed rather than an empty box that
        // opens on nothing.
        // The aspect ratio goes with the picture: an audio-only profile
        // (no video encoder to choose) has none to set.
        const bool video = !lists[SettingsList::VideoEncoder].items.isEmpty();
        combo->setEnabled(lists.active && !l.items.isEmpty() && (d.list != SettingsList::AspectRatio || video));
    }
}
