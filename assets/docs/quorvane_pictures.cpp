// quorvane's windows for the help pages.
#include "assets/docs/picture_session.h"
#include "assets/docs/program_pictures.h"
#include "converter/convert_run.h"
#include "converter/ui/main_form.h"
#include "converter/ui/main_menus.h"
#include "converter/ui/queue_panel.h"
#include "converter/ui/queue_view.h"
#include "services/ui/prompt.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QItemSelectionModel>

namespace {

const QString kProgram = QStringLiteral("quorvane");

} // namespace

QString PictureProgram()
{
    return kProgram;
}

void MakePictures(HelpPictureSession& s)
{
    TForm_Main form;
    // Without the catalogue a single failure stands for the whole program, and no window is tried.
    if (!form.LoadCatalogue()) {
        s.Fail(kProgram, QStringLiteral("the profile catalogue could not be read"));
        return;
    }
    form.show();
    form.presenter().AddFiles({s.Landscape(), s.Harbour(), s.Tune()});
    // Files are added while events run, so this waits until adding has ended and the queue holds
    // the three entries. On time-out the pictures are still attempted.
    HelpPictureSession::WaitUntil(
        [&] { return !form.presenter().IsAdding() && form.document().Queue.EntryCount() == 3; }, 20000);
    const QModelIndex first = form.document().Queue.EntryIndex(0);
    // Makes the first entry, the landscape clip, the only selected row; used again before the
    // merge picture.
    auto select = [&form, first] {
        form.queuePanel().tree()->selectionModel()->setCurrentIndex(
            first, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    };
    select();
    HelpPictureSession::Pause(600);
    // A picture in the preview, as after pressing Play and Pause.
    auto click = [&form](const char* name) {
        // A button that is missing or disabled is passed over without a failure entry.
        if (auto* b = form.findChild<QAbstractButton*>(QString::fromLatin1(name)); b && b->isEnabled())
            b->click();
    };
    click("Play_Button");
    HelpPictureSession::Pause(1500);
    click("Pause_Button");
    HelpPictureSession::Pause(300);
    // Taken between Pause and Stop, while the preview still holds a frame.
    s.Save(&form, kProgram, QStringLiteral("main-window"));
    click("Stop_Button");

    // A menu is not a QDialog, so ShootModal ends it with close() instead of reject().
    s.ShootModal(
        kProgram, QStringLiteral("profile-menu"), [&form] { form.OpenProfileMenu(true); }, 400);
    s.ShootModal(
        kProgram, QStringLiteral("profile-settings"), [&form] { form.ProfileSettings(); }, 400);
    // The clip and crop windows get 1200 ms to settle, three times as long as the profile windows.
    s.ShootModal(
        kProgram, QStringLiteral("clip"), [&form] { form.EditClip(); }, 1200);
    s.ShootModal(
        kProgram, QStringLiteral("crop"), [&form] { form.EditCrop(); }, 1200);
    select();
    s.ShootModal(
        kProgram, QStringLiteral("merge"), [&form] { form.Merge(); }, 400);
    // Through the menus, as a user opens them.
    s.ShootModal(
        kProgram, QStringLiteral("effect-dialog"), [&form] { form.menus().Effects->trigger(); }, 800);
    s.ShootModal(kProgram, QStringLiteral("preferences"), [&form] { form.menus().Preferences->trigger(); });
    s.ShootModal(
        kProgram, QStringLiteral("file-information"), [&form] { form.menus().Information->trigger(); }, 500);
    s.ShootModal(kProgram, QStringLiteral("about"), [&form] { form.menus().About->trigger(); });

    // The run: photographed while it converts, then let finish.
    TConvertRun& run = form.convertRun();
    // The picture is taken 1.5 seconds after the dialog is first seen. The finish step then waits
    // up to 120 seconds for the run to end before accepting the dialog. ShootModal has already
    // noted the picture by then, so its own 20 second limit does not cut this wait short.
    s.ShootModal(
        kProgram, QStringLiteral("converting"), [&form] { form.Run(); }, 1500, {},
        [&run](QWidget* dialog) {
            HelpPictureSession::WaitUntil([&run] { return !run.Running(); }, 120000);
            static_cast<QDialog*>(dialog)->accept();
        });
    form.close();
}
