// tessaline's windows for the help pages.
#include "assets/docs/picture_session.h"
#include "assets/docs/program_pictures.h"
#include "services/ui/logo_flash.h"
#include "services/ui/prompt.h"
#include "services/ui/scripted_prompt.h"
#include "watermark/layers/image_layer.h"
#include "watermark/layers/sign_layer.h"
#include "watermark/layers/text_layer.h"
#include "watermark/ui/editor_frame.h"
#include "watermark/ui/main_form.h"
#include "watermark/ui/main_menus.h"
#include "watermark/ui/watermark_browse.h"

#include <QAbstractButton>
#include <QAction>
#include <QDialog>
#include <QPainter>

namespace {

const QString kProgram = QStringLiteral("tessaline");

// The watermark the pictures show: a name in the lower right corner, a
// round logo in the upper left and a frame, on a 640 × 360 video.
TLayerList ExampleLayers()
{
    // MakePictures selects rows 0, 1 and 2 for the text, image and shape editors, so the order of
    // the push_back calls below must stay as it is.
    TLayerList list;
    auto text = std::make_unique<TTextLayer>(QStringList{QStringLiteral("\u00A9 Riverside Films")});
    text->Settings.FontName = QStringLiteral("Arial");
    text->Settings.FontSize = 26;
    text->Settings.TextColor = 0xFFFFFF;
    text->Settings.StrokeOn = true;
    text->Settings.StrokeWidth = 2;
    text->Settings.StrokeFill = true;
    text->Settings.StrokeFillColor = 0x503010;
    text->Settings.PosX = 56;
    text->Settings.PosY = 84;
    // Two key frames: the name slides in from the left over six seconds.
    text->Settings.KeyTime = 0;
    text->Settings.PosX = 20;
    text->Settings.Opacity = 120;
    // Time, position and opacity are filled in before each AddKey. Between the two keys the name
    // also grows from opacity 120 to 255.
    text->AddKey();
    text->Settings.KeyTime = 6000000;
    text->Settings.PosX = 56;
    text->Settings.Opacity = 255;
    text->AddKey();
    list.push_back(std::move(text));

    QImage logo(96, 96, QImage::Format_ARGB32);
    // A new QImage holds undefined pixels, so it is cleared before anything is painted.
    logo.fill(Qt::transparent);
    {
        // The inner block ends the painter before the logo's pixels are read for the mask.
        QPainter p(&logo);
        p.setRenderHint(QPainter::Antialiasing);
        p.setBrush(QColor(40, 118, 212));
        p.setPen(QPen(Qt::white, 5));
        // The 5 pixel pen reaches 2.5 pixels beyond the ellipse, so the inset of 4 keeps the rim
        // inside the image.
        p.drawEllipse(logo.rect().adjusted(4, 4, -4, -4));
        p.setPen(Qt::white);
        QFont f(QStringLiteral("Arial"), 30, QFont::Bold);
        p.setFont(f);
        p.drawText(logo.rect(), Qt::AlignCenter, QStringLiteral("RF"));
    }
    QImage mask(logo.size(), QImage::Format_RGB32);
    for (int y = 0; y < logo.height(); ++y)
        for (int x = 0; x < logo.width(); ++x) {
            // The mask holds the logo's alpha as grey: 255 where it is opaque, 0 outside the disc,
            // values between along the smoothed edge.
            const int a = qAlpha(logo.pixel(x, y));
            mask.setPixel(x, y, qRgb(a, a, a));
        }
    // RGB32 carries no alpha, so the transparency travels in the separate mask, which has to be
    // made from the ARGB logo.
    auto image = std::make_unique<TImageLayer>(logo.convertToFormat(QImage::Format_RGB32), QString(), mask);
    image->Settings.PosX = 4;
    image->Settings.PosY = 5;
    image->Settings.Opacity = 220;
    list.push_back(std::move(image));

    // An arrow pointing at the boat.
    auto arrow = std::make_unique<TSignLayer>(stLine);
    // From tail to tip in video pixels. After 1.8 seconds of film the boat is near x = 64 + 1.8 *
    // 32 = 122 and y = 302, close to the tip at (150, 285).
    arrow->Settings.Points = ToFixedPoints(QPolygonF{QPointF(250, 250), QPointF(150, 285)});
    arrow->Settings.LineColor = 0x00D7FF; // gold (red in the low byte)
    arrow->Settings.LineWidth = 4;
    arrow->Settings.Arrow = true;
    arrow->Settings.ArrowSize = 12;
    list.push_back(std::move(arrow));
    return list;
}

template <class T = QAbstractButton> T* Child(QWidget* w, const char* name)
{
    // Null when w has no child of this name and type; callers test for it.
    return w->findChild<T*>(QString::fromLatin1(name));
}

void Click(QWidget* w, const char* name)
{
    // A missing or disabled button does nothing here. Inside ShootModal that shows up as a window
    // that did not appear.
    if (auto* b = Child(w, name); b && b->isEnabled())
        b->click();
}

void Menu(TForm1& form, const char* name)
{
    if (QAction* a = form.Menus().Action(QString::fromLatin1(name)); a && a->isEnabled())
        a->trigger();
}

} // namespace

QString PictureProgram()
{
    return kProgram;
}

void MakePictures(HelpPictureSession& s)
{
    // Relies on the ScriptedPrompt that main installs, because the file answers are queued on it
    // directly.
    auto* prompt = dynamic_cast<ScriptedPrompt*>(&CurrentPrompt());
    s.ShootModal(
        kProgram, QStringLiteral("splash"),
        [] {
            // The splash is a local of the callback: exec() holds the callback until the window is
            // closed, so it lives long enough for its picture.
            TLOGO_FLASH splash(QStringLiteral("Tessaline"),
                               QStringLiteral("Text, picture and shape watermarks for your videos"),
                               TLOGO_FLASH::Mark::Tiles);
            splash.exec();
        },
        700);

    TForm1 form;
    form.show();
    HelpPictureSession::WaitUntil([&] { return form.isVisible(); }, 2000);
    // The answer is queued before the click that asks for files.
    prompt->files.enqueue({s.Landscape(), s.Harbour()});
    form.AddFilesClick();
    // Adding goes on while events run, so wait for both clips before selecting one.
    HelpPictureSession::WaitUntil(
        [&] { return !form.Sources().IsAdding() && form.Document().SourceList.size() == 2; }, 20000);
    // The example layers are laid out for 640 × 360, the size of the landscape clip queued first.
    form.Sources().Select(0);
    form.Document().LayerList = ExampleLayers();
    form.Document().CommitLayers();
    Click(&form, "Play_Button");
    HelpPictureSession::Pause(1800);
    Click(&form, "Pause_Button");
    HelpPictureSession::Pause(400);
    s.Save(&form, kProgram, QStringLiteral("main-window"));
    s.ShootModal(
        kProgram, QStringLiteral("snapshot-menu"), [&form] { Click(&form, "snot_button"); }, 200, {},
        [](QWidget* menu) { menu->close(); });
    Click(&form, "Stop_Button");

    // The two arrays run in step, and their index is also the layer row that prepare selects.
    const char* editors[] = {"text-editor", "image-editor", "shape-editor"};
    const char* buttons[] = {"ADD_TEXT_BUTTON", "ADD_IMAGE_BUTTON", "ADD_SIGN_BUTTON"};
    for (int kind = 0; kind < 3; ++kind) {
        // The editor shows its own kind's layer selected (the example
        // layers are text, picture and shape, in that order), on the
        // seconds scale so the key frames stand apart.
        auto prepare = [kind](QWidget* w) {
            // Holds only because each of the three buttons opens a TEditorFrame.
            auto* editor = static_cast<TEditorFrame*>(w);
            editor->Model().SelectRow(kind);
            if (auto* minutes = Child(w, "Min_BUTTON"); minutes && minutes->isVisible())
                minutes->click();
            // Three seconds, halfway between the text layer's keys at 0 and 6 seconds.
            editor->Model().Seek(3000000);
        };
        // Stays empty for the image and shape editors, which ShootModal then closes with reject().
        std::function<void(QWidget*)> finish;
        if (kind == 0) {
            // The text editor's "Font" button opens the font dialog over it.
            finish = [&s](QWidget* editor) {
                // A ShootModal within a ShootModal: the outer timer is already stopped, so only
                // the inner one sees the font dialog. The editor is rejected after that dialog has
                // gone.
                s.ShootModal(
                    kProgram, QStringLiteral("font-dialog"), [editor] { Click(editor, "Font_Button"); }, 400);
                static_cast<QDialog*>(editor)->reject();
            };
        }
        // buttons may be captured by reference, because the callback runs only during this call.
        s.ShootModal(
            kProgram, QString::fromLatin1(editors[kind]),
            [&form, &buttons, kind] { Click(&form, buttons[kind]); }, 1500, prepare, finish);
    }
    s.ShootModal(
        kProgram, QStringLiteral("library"),
        [&form] {
            // Built inside the callback, like the splash, so it exists just while exec() runs.
            Twatermark_browse browse(form.Document().Pending, &form);
            browse.exec();
        },
        800);
    // Without a finish step the dialog is rejected, not accepted.
    s.ShootModal(
        kProgram, QStringLiteral("output-dialog"), [&form] { Click(&form, "RUN_Button"); }, 400);

    // Windows of their own behind the main window's buttons and menus.
    s.ShootModal(
        kProgram, QStringLiteral("effect-dialog"), [&form] { Click(&form, "EFFECT_BUTTON"); }, 800);
    s.ShootModal(kProgram, QStringLiteral("options"), [&form] { Click(&form, "YCLButton1"); });
    s.ShootModal(
        kProgram, QStringLiteral("file-information"), [&form] { Menu(form, "FileInformation1"); }, 500);
    s.ShootModal(kProgram, QStringLiteral("about"), [&form] { Menu(form, "About1"); });
    form.close();
}
