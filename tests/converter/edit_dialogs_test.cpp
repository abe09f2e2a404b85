// The clip and crop dialogs as a user meets them: the preview's player lent
// to "Clip" and given back, a marker dragged and a time typed, "Crop" with
// its own decoder, the "Preview" switch and a typed edge, and the queue's
// rows after OK.
#include "converter/preferences_presenter.h"
#include "converter/queue_presenter.h"
#include "converter/ui/clip_form.h"
#include "converter/ui/crop_form.h"
#include "converter/ui/edit_dialogs.h"
#include "converter/ui/effect_form.h"
#include "converter/ui/quorvane_preview_panel.h"
#include "services/after_done_choice.h"
#include "tests/converter/fake_prober.h"
#include "tests/support/fake_preview_player.h"
#include "tests/support/temp_program_dir.h"
#include "tests/support/test_clips.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QSlider>
#include <QSpinBox>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

struct EditDialogsTest : ::testing::Test {
    TempProgramDir dir;
    PromptScope prompts;
    QuorvaneDocument doc;
    FakeProber prober;
    QueuePresenter queue{doc, prober, dir.file("Setup.ini"), dir.file("User.ini")};
    FakePreviewPlayer player;
    AfterDoneChoice afterDone{0};
    TPreferencesPresenter preferences{dir.path(), afterDone};
    QuorvanePreviewPanel panel{doc, queue, preferences, &player};
    EditDialogs dialogs{doc, queue, panel, &panel};

    QModelIndex Add(const QString& path, int64_t duration)
    {
        TTree e;
        e.SourcePath = path;
        e.DisplayName = path.section('/', -1);
        e.Duration = duration;
        return doc.Queue.AppendEntry(e);
    }
    static void Mouse(QWidget* w, QEvent::Type type, int globalX)
    {
        const QPointF global(globalX, 100);
        QMouseEvent event(type, QPointF(3, 10), global, Qt::LeftButton,
                          type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(w, &event);
    }
    // Runs f once the modal dialog is showing.
    static void WhenShown(QDialog* dialog, std::function<void()> f)
    {
        QTimer::singleShot(0, dialog, [dialog, f] {
            EXPECT_TRUE(dialog->isVisible());
            f();
        });
    }
};

}  // namespace

TEST_F(EditDialogsTest, TheClipDialogBorrowsThePlayerAndOkAddsTheClipRow)
{
    player.duration = 399000000;
    const QModelIndex entry = Add(QStringLiteral("/videos/clip.avi"), player.duration);
    panel.Presenter().SelectEntry(entry);
    panel.Presenter().Play();
    player.calls.clear();
    TForm_clip& form = dialogs.ClipForm();
    WhenShown(&form, [&] {
        EXPECT_TRUE(panel.Presenter().Lent());
        EXPECT_EQ(player.calls, (QStringList{"Close", "Close", "OpenPaused /videos/clip.avi"}));  // the preview stopped first
        // The start marker dragged 100 pixels right: 100 s.
        QWidget* marker = form.findChild<QWidget*>("YCLButton_start");
        Mouse(marker, QEvent::MouseButtonPress, 500);
        Mouse(marker, QEvent::MouseMove, 550);
        Mouse(marker, QEvent::MouseMove, 600);
        Mouse(marker, QEvent::MouseButtonRelease, 600);
        EXPECT_EQ(marker->x(), 122);
        EXPECT_EQ(form.findChild<QLineEdit*>("Edit1")->text(), "00:01:40.000");
        // A refused end shows the old one again; a good one is normalised.
        auto* edit2 = form.findChild<QLineEdit*>("Edit2");
        edit2->setText("0:1:0");  // before the start
        form.findChild<QPushButton*>("bsSkinButton2")->click();
        EXPECT_EQ(edit2->text(), "00:06:39.000");
        edit2->setText("0:5:0.25");
        form.findChild<QPushButton*>("bsSkinButton2")->click();
        EXPECT_EQ(edit2->text(), "00:05:00.250");
        EXPECT_EQ(form.findChild<QLabel*>("Label3")->text(), "00:03:20.250");
        // The player's events are the dialog's now.
        player.Show(120000000);
        EXPECT_EQ(form.findChild<QLabel*>("Label8")->text(), "00:02:00.000");
        EXPECT_EQ(panel.Presenter().View().CurrentText, "00:00:00.000");
        form.findChild<QPushButton*>("Button_OK")->click();
    });
    dialogs.EditClip(entry);
    const TTree& e = doc.Queue.Row(entry);
    EXPECT_TRUE(e.ClipOn);
    EXPECT_EQ(e.ClipStart, 100000000);
    EXPECT_EQ(e.ClipEnd, 300250000);
    ASSERT_EQ(doc.Queue.rowCount(entry), 1);
    EXPECT_EQ(doc.Queue.index(0, 0, entry).data().toString(), "Clip");
    // Given back: closed, and the preview plays again on its own.
    EXPECT_FALSE(panel.Presenter().Lent());
    EXPECT_FALSE(player.open);
    EXPECT_TRUE(panel.Presenter().View().PlayEnabled);

    // Cancel leaves the record as it was before the dialog.
    WhenShown(&form, [&] {
        form.presenter().Reset();
        form.findChild<QPushButton*>("button_cancel")->click();
    });
    dialogs.EditClip(entry);
    EXPECT_EQ(e.ClipStart, 100000000);
    EXPECT_EQ(e.ClipEnd, 300250000);

    // A file the player cannot open closes the dialog at once.
    player.failOpen = true;
    EXPECT_EQ(form.Run(entry), QDialog::Rejected);
    EXPECT_FALSE(panel.Presenter().Lent());
}

TEST_F(EditDialogsTest, TheCropDialogDecodesTheFileAndOkAddsTheCropRow)
{
    const QString path = MakeTestClip(dir.path(), QStringLiteral("wide.avi"));
    const QModelIndex entry = Add(path, 1000000);
    TForm_crop& form = dialogs.CropForm();
    WhenShown(&form, [&] {
        EXPECT_TRUE(form.timer()->isActive());  // "Preview" is checked at start
        auto* preview = form.findChild<QCheckBox*>("PREVIEW_CHECK");
        preview->setChecked(false);
        EXPECT_FALSE(form.timer()->isActive());
        const QImage before = form.presenter().View().Kept;
        QApplication::processEvents();
        EXPECT_EQ(form.presenter().View().Kept, before);  // no new pictures without the preview

        EXPECT_EQ(form.findChild<QLineEdit*>("edit_x")->text(), "160");
        form.findChild<QSpinBox*>("edit1")->setValue(80);
        EXPECT_EQ(form.findChild<QLineEdit*>("edit_x")->text(), "80");
        form.findChild<QSpinBox*>("edit4")->setValue(999);  // kept within the picture
        EXPECT_EQ(form.findChild<QSpinBox*>("edit4")->value(), 120);
        form.findChild<QPushButton*>("Button_OK")->click();
    });
    dialogs.EditCrop(entry);
    const TTree& e = doc.Queue.Row(entry);
    EXPECT_TRUE(e.CropOn);
    EXPECT_EQ(e.CropEdges, (TCropEdges{80, 160, 0, 120}));
    ASSERT_EQ(doc.Queue.rowCount(entry), 1);
    EXPECT_EQ(doc.Queue.index(0, 0, entry).data().toString(), "Crop");
    EXPECT_FALSE(form.timer()->isActive());

    // A file without pictures: the dialog does not open, the record stays.
    const QModelIndex broken = Add(dir.file("missing.avi"), 0);
    EXPECT_EQ(form.Run(broken), QDialog::Rejected);
    EXPECT_FALSE(doc.Queue.Row(broken).CropOn);
}

TEST_F(EditDialogsTest, TheEffectDialogStoresItsValuesAndOkAddsTheEffectRows)
{
    ClipSpec spec;
    spec.frames = 5;
    spec.audio = false;
    const QModelIndex entry = Add(MakeTestClip(dir.path(), QStringLiteral("pattern.avi"), spec), 200000);
    TForm_effect& form = dialogs.EffectForm();
    WhenShown(&form, [&] {
        form.findChild<QSpinBox*>("Edit5")->setValue(7);    // Blur
        form.findChild<QSlider*>("bsSkinSlider10")->setValue(-20);  // Red
        form.findChild<QPushButton*>("Button_OK")->click();
    });
    dialogs.EditEffect(entry);
    const TTree& e = doc.Queue.Row(entry);
    EXPECT_TRUE(e.EffectOn);
    EXPECT_TRUE(e.EffectWholeFrame);
    EXPECT_EQ(e.EffectRect, (TEffectRect{0, 0, 160, 120}));
    ASSERT_EQ(doc.Queue.rowCount(entry), 1);
    const QModelIndex row = doc.Queue.index(0, 0, entry);
    EXPECT_EQ(row.data().toString(), "Effect");
    ASSERT_EQ(doc.Queue.rowCount(row), 2);
    EXPECT_EQ(doc.Queue.index(0, 0, row).data().toString(), "Blur = 7");
    EXPECT_EQ(doc.Queue.index(1, 0, row).data().toString(), "Red = -20");

    // Cancel (here the window's close) keeps what OK stored.
    WhenShown(&form, [&] {
        form.findChild<QPushButton*>("bsSkinButton14")->click();  // Default
        form.presenter().SetFrame(QRectF(0, 0, 50, 50));
        form.close();
    });
    dialogs.EditEffect(entry);
    EXPECT_EQ(e.Blur, 7);
    EXPECT_TRUE(e.EffectWholeFrame);
    EXPECT_EQ(e.EffectBand, (TEffectRect{1, 0, 279, 209}));

    // A file that gives no picture: the user is told, the record stays.
    const QModelIndex broken = Add(dir.file("missing.avi"), 0);
    prompts.prompt().asked.clear();
    EXPECT_EQ(form.Run(broken), QDialog::Rejected);
    ASSERT_EQ(prompts.prompt().asked.size(), 1);
    EXPECT_TRUE(prompts.prompt().asked[0].text.contains("missing.avi")) << prompts.prompt().asked[0].text.toStdString();
    EXPECT_FALSE(doc.Queue.Row(broken).EffectOn);
}
