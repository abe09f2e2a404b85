#pragma once
// TForm1: the main window of tessaline (caption "Tessaline", 837 × 520
// client pixels): the picture buttons along the top (`ADD_Button`,
// `DELETE_Button`, `ADD_TEXT_BUTTON`, `ADD_IMAGE_BUTTON`, `ADD_SIGN_BUTTON`,
// `EFFECT_BUTTON`, `YCLButton1`, `RUN_Button`), the source list panel on
// the left, the preview panel on the right, `YCLButton2` (destination
// folder) and `YCLButton3` (latest version page) at the foot, and the menus.
// Files and folders dropped on the window are added as "Add Files" and
// "Add Folder" would.
//
// Owns the program's document, the source prober and the preview player
// (the real engine unless a test gives its own), the presenters and the
// panels. Closing sets Closing; destruction detaches the player's events,
// stops it, drops what is still being added and releases the layers and
// the sources. Thread: interface thread.
#include "watermark/job/preview_presenter.h"
#include "watermark/job/source_list_presenter.h"
#include "watermark/job/tessaline_document.h"

#include "services/after_done_choice.h"
#include "services/update_config.h"

#include <QMainWindow>
#include <memory>

class TINFO_form;
class TMainMenus;
class TOptionPresenter;
class Toption_form;
class TRunLauncher;
class TPreviewPanel;
class TSourceListPanel;
class TUpdata_form;
class UpdateCommand;
class TYCLButton;
class Teffect_form;

class TForm1 : public QMainWindow {
    Q_OBJECT
public:
    // Null prober or player: the media engine's.
    explicit TForm1(std::unique_ptr<TSourceProber> prober = nullptr, std::unique_ptr<TPreviewPlayer> player = nullptr,
                    QWidget* parent = nullptr);
    ~TForm1() override;

    TessalineDocument& Document() { return doc_; }
    TSourceListPresenter& Sources() { return *sources_; }
    TPreviewPresenter& Preview() { return *preview_; }
    TPreviewPlayer& Player() { return *player_; }
    TMainMenus& Menus() { return *menus_; }
    // The after-done choice the "After Done" menu shows (2 at start).
    AfterDoneChoice& AfterDone() { return afterDone_; }
    TRunLauncher& Runs() { return *run_; }
    // The options dialog's values and the dialog; the information dialog.
    TOptionPresenter& Options() { return *options_; }
    Toption_form& OptionForm() { return *optionForm_; }
    TINFO_form& InfoForm() { return *info_; }
    // The user has been told at start that the settings file can not be
    // written: a refused write is then not told again.
    void SetSetupProblemTold(bool told);
    TSourceListPanel& ListPanel() { return *listPanel_; }
    // The update check ("Check Update", "Update Now", the schedule at the
    // first showing) and its window.
    UpdateCommand& Updates() { return *update_; }
    TUpdata_form& UpdateForm() { return *updata_; }
    // What the update check of this program is told (the address of
    // "up.txt" is a build setting).
    static UpdateConfig UpdateSettings();
    // The effect dialog, made (and its overlay clip opened) on first use;
    // the program makes it at start.
    Teffect_form& EffectForm();

    // The commands of the buttons and menus.
    void AddFilesClick();
    void AddFolderClick();
    void FileInformationClick();
    void RunClick();
    void AddLayerClick(int kind); // 0 text, 1 image, 2 shape
    void EffectClick();
    void OptionClick();
    void OpenDestinationClick();
    void HelpClick();
    void SupportClick();
    void ProductPageClick();
    void UpgradePageClick();
    void CheckUpdateClick();
    void AboutClick();

protected:
    void closeEvent(QCloseEvent* e) override;
    void showEvent(QShowEvent* e) override;
    void wheelEvent(QWheelEvent* e) override;
    void dragEnterEvent(QDragEnterEvent* e) override;
    void dropEvent(QDropEvent* e) override;

private:
    void BuildButtons(QWidget* client);
    void Wire();
    void ApplyEnabling();
    TYCLButton* Button(QWidget* parent, const char* name, QRect geometry, int glyph, const QString& caption,
                       const QString& tip, bool accent = false);

    TessalineDocument doc_; // first: outlives everything that refers to it
    std::unique_ptr<TSourceProber> prober_;
    std::unique_ptr<TPreviewPlayer> player_;
    std::unique_ptr<TSourceListPresenter> sources_;
    std::unique_ptr<TPreviewPresenter> preview_;
    AfterDoneChoice afterDone_{2};
    std::unique_ptr<TOptionPresenter> options_;
    Toption_form* optionForm_ = nullptr;
    TINFO_form* info_ = nullptr;
    TMainMenus* menus_ = nullptr;
    TRunLauncher* run_ = nullptr; // the render: its dialog and tray
    TSourceListPanel* listPanel_ = nullptr;
    Teffect_form* effectForm_ = nullptr;
    TPreviewPanel* previewPanel_ = nullptr;
    TUpdata_form* updata_ = nullptr;
    UpdateCommand* update_ = nullptr;
    QString lastFolder_; // where the last file dialog was (the user's videos at first)
    bool shown_ = false;
};
