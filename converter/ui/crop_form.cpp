/*
 * Lets the user choose the part of a picture to keep while the file plays in two views. Run opens
 * the file through Activate, shows the dialog and passes the outcome to Finish, which stops the
 * timer and closes the decoder. A dragged frame or a typed edge goes to the presenter, whose
 * viewChanged signal calls Apply to write the resulting state into the views and boxes. filling_
 * is set during such writes, so that values set by code are not taken for typed ones.
 */
#include "converter/ui/crop_form.h"

#include "converter/ui/crop_view.h"
#include "services/ui/look.h"

#include <QApplication>
#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTimer>
#include <QVBoxLayout>

TForm_crop::TForm_crop(QuorvaneDocument& doc, QWidget* parent) : QDialog(parent), doc_(doc)
{
    setObjectName(QStringLiteral("Form_crop"));
    setWindowTitle(QStringLiteral("Crop"));
    // This size must match the fixed size of CropView: the presenter's rectangles are handed to
    // the left view as they are, in view coordinates.
    presenter_ = new TCropPresenter(doc, QSize(280, 209), this);
    auto* column = new QVBoxLayout(this);

    auto* views = new QHBoxLayout;
    left_ = new CropView(true, this);
    left_->setObjectName(QStringLiteral("Image32"));
    left_->setToolTip(QStringLiteral("Drag the frame or its edges to choose the part to keep"));
    right_ = new CropView(false, this);
    right_->setObjectName(QStringLiteral("Image"));
    views->addWidget(left_);
    views->addWidget(right_);
    column->addLayout(views);

    auto* boxes = new QGridLayout;
    const char* names[] = {"edit1", "edit2", "edit3", "edit4"};
    const QString captions[] = {QStringLiteral("Left:"), QStringLiteral("Right:"), QStringLiteral("Top:"),
                                QStringLiteral("Bottom:")};
    for (int k = 0; k < 4; ++k) {
        edits_[k] = new QSpinBox(this);
        edits_[k]->setObjectName(QLatin1String(names[k]));
        edits_[k]->setRange(0, 0);
        edits_[k]->setKeyboardTracking(false);  // a typed number counts when it is complete
        // Two pairs of caption and box to a row: k = 3 goes to row 1, with its caption in column 2
        // and its box in column 3.
        boxes->addWidget(new QLabel(captions[k], this), k / 2, (k % 2) * 2);
        boxes->addWidget(edits_[k], k / 2, (k % 2) * 2 + 1);
    }
    auto* size = new QHBoxLayout;
    size->addWidget(new QLabel(QStringLiteral("Cropped area size:"), this));
    width_ = new QLineEdit(this);
    width_->setObjectName(QStringLiteral("edit_x"));
    height_ = new QLineEdit(this);
    height_->setObjectName(QStringLiteral("edit_y"));
    for (QLineEdit* e : {width_, height_}) {
        e->setReadOnly(true);
        e->setMaximumWidth(70);
    }
    size->addWidget(width_);
    size->addWidget(new QLabel(QStringLiteral("X"), this));
    size->addWidget(height_);
    size->addStretch(1);
    boxes->addLayout(size, 2, 0, 1, 4);
    boxes->setColumnStretch(4, 1);
    column->addLayout(boxes);

    auto* row = new QHBoxLayout;
    preview_ = new QCheckBox(QStringLiteral("Preview"), this);
    preview_->setObjectName(QStringLiteral("PREVIEW_CHECK"));
    preview_->setChecked(true);
    preview_->setToolTip(QStringLiteral("Play the file in both views"));
    auto button = [this](const char* name, const QString& caption) {
        auto* b = new QPushButton(caption, this);
        b->setObjectName(QLatin1String(name));
        // Buttons in a dialog are auto-default in Qt, so Enter after typing an edge could
        // otherwise press one of them.
        b->setAutoDefault(false);
        return b;
    };
    QPushButton* whole = button("bsSkinButton14", QStringLiteral("Default"));
    whole->setToolTip(QStringLiteral("Keep the whole picture"));
    QPushButton* ok = button("Button_OK", QStringLiteral("OK"));
    QPushButton* cancel = button("button_cancel", QStringLiteral("Cancel"));
    row->addWidget(preview_);
    row->addWidget(whole);
    row->addStretch(1);
    row->addWidget(ok);
    row->addWidget(cancel);
    column->addLayout(row);

    timer_ = new QTimer(this);
    timer_->setObjectName(QStringLiteral("Timer1"));
    // Each tick decodes one picture, so the preview shows at most 20 a second, whatever the file's
    // own rate.
    timer_->setInterval(50);
    connect(timer_, &QTimer::timeout, this, &TForm_crop::Tick);

    TCropPresenter* p = presenter_;
    connect(p, &TCropPresenter::viewChanged, this, &TForm_crop::Apply);
    connect(left_, &CropView::frameChanged, p, &TCropPresenter::SetFrame);
    for (int k = 0; k < 4; ++k) {
        // The case numbers follow the order of names and captions above, and of values in Apply;
        // all of them have to change together.
        connect(edits_[k], &QSpinBox::valueChanged, p, [this, k](int v) {
            if (filling_)
                return;
            switch (k) {
            case 0: presenter_->TypeLeft(v); break;
            case 1: presenter_->TypeRight(v); break;
            case 2: presenter_->TypeTop(v); break;
            default: presenter_->TypeBottom(v); break;
            }
        });
    }
    // Stopping the timer freezes the last picture; the frame and the boxes keep working on it.
    connect(preview_, &QCheckBox::toggled, this, [this](bool on) { on ? timer_->start() : timer_->stop(); });
    connect(whole, &QPushButton::clicked, p, &TCropPresenter::Default);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
}

// A null image means either the end of the file or a failure; Tick asks the decoder which of them
// it was.
QImage TForm_crop::NextPicture()
{
    return decoder_.DecodeNextFrame() ? decoder_.FrameImage(QImage::Format_RGB32) : QImage();
}

// On failure the decoder is closed and the timer stopped, so there is nothing for Finish to clean
// up. After success the file stays open until Finish.
bool TForm_crop::Activate(const QModelIndex& entry)
{
    // Stops the ticks of an earlier use before the decoder changes files.
    timer_->stop();
    if (decoder_.Open(doc_.Queue.Row(entry).SourcePath).IsError() || decoder_.VideoStreamCount() == 0) {
        decoder_.Close();
        return false;
    }
    // One picture is enough: a file of a single frame can be cropped too.
    const QImage first = NextPicture();
    if (!presenter_->Activate(entry, first)) {
        decoder_.Close();
        return false;
    }
    const TCropView& v = presenter_->View();
    // A smaller range makes a spin box cut its old value and emit valueChanged: 600 left from the
    // last file becomes 320 if that is the new maximum. Unguarded, this would reach the presenter
    // as a typed edge. The ranges must also be set before Apply, or larger new values would be
    // cut.
    filling_ = true;
    for (int k = 0; k < 4; ++k)
        edits_[k]->setRange(0, k < 2 ? v.MaxWidth : v.MaxHeight);
    filling_ = false;
    left_->SetPictureRect(presenter_->PictureRect());
    Apply();
    if (preview_->isChecked())
        timer_->start();
    return true;
}

// Only OK calls Accept. The timer stops first, so no tick can meet a closed decoder.
void TForm_crop::Finish(bool accepted)
{
    timer_->stop();
    if (accepted)
        presenter_->Accept();
    decoder_.Close();
}

int TForm_crop::Run(const QModelIndex& entry)
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const bool opened = Activate(entry);
    // Restored before the result is tested, so both outcomes take the wait cursor off again.
    QApplication::restoreOverrideCursor();
    if (!opened)
        return QDialog::Rejected;
    // The dialog needs its final size before it can be centred.
    adjustSize();
    CentreOnScreen(this);
    const int result = exec();
    Finish(result == QDialog::Accepted);
    return result;
}

void TForm_crop::Tick()
{
    // The preview plays the file in a loop.
    QImage picture = NextPicture();
    // Rewinds only at the real end of the file; a failure in the middle falls through to the stop
    // below.
    if (picture.isNull() && decoder_.AtEnd() && !decoder_.Seek(0).IsError())
        picture = NextPicture();
    if (picture.isNull()) {
        timer_->stop();  // a file that stops giving pictures keeps the last one
        return;
    }
    // Goes through the presenter rather than straight to the views, because the right view shows
    // the part the presenter cuts out.
    presenter_->SetPicture(picture);
}

void TForm_crop::Apply()
{
    const TCropView& v = presenter_->View();
    left_->SetPicture(presenter_->Picture());
    left_->SetFrame(v.Frame);
    right_->SetPicture(v.Kept);
    filling_ = true;
    const int values[] = {v.Left, v.Right, v.Top, v.Bottom};
    for (int k = 0; k < 4; ++k) {
        // Setting an equal value would still rewrite the box's text, which could disturb a number
        // being typed while the preview runs.
        if (edits_[k]->value() != values[k])
            edits_[k]->setValue(values[k]);
    }
    filling_ = false;
    width_->setText(QString::number(v.Width));
    height_->setText(QString::number(v.Height));
}
