#pragma once
// SettingsListsWidget: the eleven labelled drop-down lists of an entry's
// output settings, in a "Video" and an "Audio" column. The main window's
// panel and the "Profile settings" dialog each hold one; it shows what the
// presenter holds for its view and hands every choice the user makes to
// the presenter (ProfileSettingsPresenter::Choose).
//
// Owner: its parent widget; the presenter outlives it. Thread: interface
// thread.
#include "converter/profile_settings_presenter.h"

#include <QWidget>
#include <array>

class QComboBox;

class SettingsListsWidget : public QWidget {
    Q_OBJECT
public:
    // view Dialog uses the dialog's names (Video_size1, video_quality1,
    // audio_quality1) and captions.
    SettingsListsWidget(ProfileSettingsPresenter& presenter, ProfileSettingsPresenter::View view,
                        QWidget* parent = nullptr);

    QComboBox* List(SettingsList list) const { return combos_[size_t(list)]; }

private:
    void Show();

    ProfileSettingsPresenter& presenter_;
    ProfileSettingsPresenter::View view_;
    std::array<QComboBox*, kSettingsListCount> combos_{};
};
