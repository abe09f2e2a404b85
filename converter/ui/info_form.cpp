/*
 * Shows what a decoder reads from one media file in a column of read-only boxes. The constructor
 * builds the boxes from kBoxes, and Fill() finds them again by object name, so the names in the
 * two tables must agree. ShowFile() has Load() open the file and fill the boxes, then runs the
 * dialog modally. The file stays open until hideEvent() closes it.
 */
#include "converter/ui/info_form.h"

#include "converter/media_info_texts.h"
#include "services/platform.h"
#include "services/ui/look.h"
#include "services/ui/prompt.h"

#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// name becomes the object name that Box() searches for, upper and lower case included; title is
// the label on the left.
struct BoxSpec {
    const char* name;
    const char* title;
};

// Top to bottom, as the dialog shows them.
const BoxSpec kBoxes[] = {
    {"Edit1", "File Name:"},   {"edit4", "Folder:"},      {"Edit2", "Duration:"},
    {"Edit3", "Bit Rate:"},    {"edit5", "File Size:"},   {"edit6", "Created:"},
    {"edit7", "Video Codec:"}, {"edit8", "Resolution:"},  {"edit9", "Frame Rate:"},
    {"edit10", "Audio Codec:"}, {"edit11", "Audio Bit Rate:"}, {"edit12", "Sample Rate:"},
    {"edit13", "Channels:"},
};

}  // namespace

TForm_info::TForm_info(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("Form_info"));
    setWindowTitle(QStringLiteral("Information"));
    auto* column = new QVBoxLayout(this);
    auto* grid = new QGridLayout;
    int row = 0;
    int gridRow = 0;
    for (const BoxSpec& b : kBoxes) {
        if (row == 6 || row == 9) {
            auto* line = new QFrame(this);
            line->setFrameShape(QFrame::HLine);
            line->setFrameShadow(QFrame::Sunken);
            grid->addWidget(line, gridRow++, 0, 1, 3);
        }
        grid->addWidget(new QLabel(QLatin1String(b.title), this), gridRow, 0);
        auto* box = new QLineEdit(this);
        box->setObjectName(QLatin1String(b.name));
        box->setReadOnly(true);
        box->setMinimumWidth(320);
        // The folder box spans one column instead of two, leaving column 2 for the "Open" button.
        grid->addWidget(box, gridRow, 1, 1, row == 1 ? 1 : 2);
        if (row == 1) {
            auto* open = new QPushButton(QStringLiteral("Open"), this);
            open->setObjectName(QStringLiteral("Button_open"));
            open->setToolTip(QStringLiteral("Show the folder in the file manager"));
            grid->addWidget(open, gridRow, 2);
            connect(open, &QPushButton::clicked, this, [this] {
                // The folder is read from its box at the click, so the button follows whichever
                // file was loaded last.
                const QString folder = Box("edit4")->text();
                if (!QFileInfo(folder).isDir() || !CurrentPlatform().OpenPath(folder))
                    ShowTips(this, QStringLiteral("The folder %1 can not be opened.").arg(folder));
            });
        }
        ++row;
        ++gridRow;
    }
    grid->setColumnStretch(1, 1);
    column->addLayout(grid);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    auto* ok = new QPushButton(QStringLiteral("OK"), this);
    ok->setObjectName(QStringLiteral("Button_ok"));
    ok->setDefault(true);
    auto* cancel = new QPushButton(QStringLiteral("Cancel"), this);
    cancel->setObjectName(QStringLiteral("Button_cancel"));
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    column->addLayout(buttons);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    // Known before the first showing, so the dialog can be centred.
    setFixedSize(sizeHint());
}

// Gives null for a name that no box has, so names passed by Fill() must come from kBoxes.
QLineEdit* TForm_info::Box(const char* name) const
{
    return findChild<QLineEdit*>(QLatin1String(name));
}

// After a failure the boxes keep their earlier contents; error may be null when the reason is not
// wanted. After success the decoder stays open.
bool TForm_info::Load(const QString& path, QString* error)
{
    const MediaError opened = decoder_.Open(path);
    if (opened.IsError()) {
        decoder_.Close();
        if (error)
            *error = opened.Text();
        return false;
    }
    Fill(MediaInfoTexts(decoder_.InfoText(), decoder_.VideoInfo(), decoder_.AudioInfo(), FileCreationTime(path)));
    return true;
}

bool TForm_info::ShowFile(const QString& path)
{
    QString error;
    if (!Load(path, &error)) {
        // The dialog would only flash and close; say why instead.
        ShowTips(parentWidget(), QStringLiteral("Can not read the information of %1.\r%2").arg(path, error));
        return false;
    }
    CentreOnScreen(this);
    exec();
    return true;
}

void TForm_info::Fill(const TMediaInfoTexts& t)
{
    // The pairs point into t and copy no text, so they serve only during this call.
    const std::pair<const char*, const QString*> values[] = {
        {"Edit1", &t.FileName},    {"edit4", &t.Folder},         {"Edit2", &t.Duration},
        {"Edit3", &t.BitRate},     {"edit5", &t.FileSize},       {"edit6", &t.Created},
        {"edit7", &t.VideoCodec},  {"edit8", &t.Resolution},     {"edit9", &t.FrameRate},
        {"edit10", &t.AudioCodec}, {"edit11", &t.AudioBitRate},  {"edit12", &t.SampleRate},
        {"edit13", &t.Channels},
    };
    for (const auto& [name, value] : values) {
        QLineEdit* box = Box(name);
        box->setText(*value);
        // With the cursor at the start, a text too long for its box shows its beginning; the tool
        // tip holds all of it.
        box->setCursorPosition(0);
        box->setToolTip(*value);
    }
}

// Every way of closing the dialog hides it, so this one place covers OK, Cancel and the close box.
void TForm_info::hideEvent(QHideEvent* event)
{
    decoder_.Close();
    QDialog::hideEvent(event);
}
