/*
 * Shows a video's properties by asking a MediaProbe for them and filling the boxes when its answer
 * comes. ShowFile starts the request and opens the dialog, Probed fills it or closes it with a
 * message, and hideEvent gives up a request still running. The three share ticket_, which names
 * the awaited request and is 0 when none is awaited.
 */
#include "watermark/ui/info_form.h"

#include "services/media_info_text.h"
#include "services/ui/look.h"
#include "services/ui/prompt.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

TINFO_form::TINFO_form(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("INFO_form"));
    setWindowTitle(QStringLiteral("Video Info"));
    setModal(true);
    auto* root = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    form->setLabelAlignment(Qt::AlignRight);
    // Adds one read-only row and returns its box for the member. Rows appear in the order of the
    // calls, so a box belongs to the section called last before it.
    auto box = [&](const char* name, const QString& title) {
        auto* e = new QLineEdit(this);
        e->setObjectName(QString::fromLatin1(name));
        e->setReadOnly(true);
        e->setMinimumWidth(300);
        form->addRow(title, e);
        return e;
    };
    auto section = [&](const QString& title) {
        auto* l = new QLabel(title, this);
        l->setStyleSheet(QStringLiteral("font-weight: bold; color: rgb(40,118,212); margin-top: 6px;"));
        form->addRow(l);
    };
    section(QStringLiteral("File"));
    Edit1 = box("Edit1", QStringLiteral("File Name:"));
    Edit2 = box("Edit2", QStringLiteral("Duration:"));
    Edit3 = box("Edit3", QStringLiteral("Bit Rate:"));
    edit5 = box("edit5", QStringLiteral("File Size:"));
    edit6 = box("edit6", QStringLiteral("Created:"));
    section(QStringLiteral("Video"));
    edit7 = box("edit7", QStringLiteral("Codec:"));
    edit8 = box("edit8", QStringLiteral("Frame Size:"));
    edit9 = box("edit9", QStringLiteral("Frame Rate:"));
    section(QStringLiteral("Audio"));
    edit10 = box("edit10", QStringLiteral("Codec:"));
    edit11 = box("edit11", QStringLiteral("Bit Rate:"));
    edit12 = box("edit12", QStringLiteral("Sample Rate:"));
    edit13 = box("edit13", QStringLiteral("Channels:"));
    root->addLayout(form);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    Button1 = new QPushButton(QStringLiteral("OK"), this);
    Button1->setObjectName(QStringLiteral("Button1"));
    Button1->setDefault(true);
    buttons->addWidget(Button1);
    root->addLayout(buttons);
    connect(Button1, &QPushButton::clicked, this, &QDialog::accept);
    connect(&probe_, &MediaProbe::probed, this,
            [this](quint64 ticket, int, const ProbeResult& result) { Probed(ticket, result); });
    // Taken after the last row and button are in, because the layout's size hint counts just what
    // it already holds.
    setFixedSize(sizeHint());
}

void TINFO_form::Clear()
{
    for (QLineEdit* e : {Edit1, Edit2, Edit3, edit5, edit6, edit7, edit8, edit9, edit10, edit11, edit12, edit13})
        e->clear();
}

void TINFO_form::ShowFile(const QString& path)
{
    // At most one answer is awaited: asking for a second file while the first is being read gives
    // up the first.
    if (ticket_)
        probe_.Cancel(ticket_);
    path_ = path;
    // The old values go at once, so the previous file's data is not seen while the new file is
    // read.
    Clear();
    setCursor(Qt::BusyCursor);
    ProbeRequest request;
    request.path = path;
    ticket_ = probe_.Probe({request});
    CentreOnScreen(this);
    open();
}

void TINFO_form::Probed(quint64 ticket, const ProbeResult& result)
{
    // Drops an answer that is no longer wanted. If ticket 5 was replaced by 6, a late answer for 5
    // ends here and the boxes keep waiting for 6.
    if (ticket != ticket_)
        return;
    // Must be zero before reject() below: that hides the dialog, and hideEvent would otherwise
    // cancel a request that has already been answered.
    ticket_ = 0;
    unsetCursor();
    if (result.error.IsError()) {
        // The text is built now and captured by value, because result is a reference that the
        // delayed call can't rely on.
        const QString message =
            QStringLiteral("The file \"%1\" can not be opened:\n%2").arg(result.path, result.error.Text());
        reject();
        // After the dialog has gone, so the box does not sit on it.
        QTimer::singleShot(0, this, [this, message] {
            ShowTips(parentWidget(), message);
            emit failed(message);
        });
        return;
    }
    TMediaInfoInput in;
    in.InfoText = result.infoText;
    in.Width = result.video.width;
    in.Height = result.video.height;
    in.FrameRateNum = result.video.frameRateNum;
    in.FrameRateDen = result.video.frameRateDen;
    in.AudioBitRate = result.audio.bitRate;
    in.SampleRate = result.audio.sampleRate;
    in.Channels = result.audio.channels;
    const TMediaInfoBoxes b = MakeMediaInfoBoxes(in);
    Edit1->setText(b.FileName);
    Edit1->setToolTip(result.path);
    Edit2->setText(b.Duration);
    Edit3->setText(b.BitRate);
    edit5->setText(b.FileSize);
    // The creation time is looked up from the path, not taken from the boxes made out of the
    // probe's data.
    edit6->setText(FileCreatedText(result.path));
    edit7->setText(b.VideoCodec);
    edit8->setText(b.FrameSize);
    edit9->setText(b.FrameRate);
    edit10->setText(b.AudioCodec);
    edit11->setText(b.AudioBitRate);
    edit12->setText(b.SampleRate);
    edit13->setText(b.Channels);
    // setText leaves the cursor at the end, which would scroll a long value to its tail. Position
    // 0 shows its beginning.
    for (QLineEdit* e : {Edit1, Edit2, Edit3, edit5, edit6, edit7, edit8, edit9, edit10, edit11, edit12, edit13})
        e->setCursorPosition(0);
    emit filled();
}

void TINFO_form::hideEvent(QHideEvent* e)
{
    // Closed before the file was read: its answer is dropped.
    if (ticket_) {
        // OK, Escape and the close button all hide the dialog, so this one place covers every way
        // of leaving early. The busy cursor goes too, since Probed will not get past its ticket
        // test to remove it.
        probe_.Cancel(ticket_);
        ticket_ = 0;
        unsetCursor();
    }
    QDialog::hideEvent(e);
}
