/*
 * Connects a library model to a modal dialog: clicks call the model, and its signals drive the
 * widgets. Choosing a category goes through ShowCategory to the library, whose listed signal
 * reaches Listed, which rebuilds the strip and then runs SelectionChanged. A change of selection
 * alone enters at SelectionChanged, which sets the Delete button, the animation timer and the
 * scroll position. The result leaves through OkClick, which the OK button and the strip's chosen
 * signal share.
 */
#include "watermark/ui/watermark_browse.h"

#include "services/ui/prompt.h"
#include "watermark/ui/library_strip.h"

#include <QFontMetrics>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>

namespace {

using L = TWatermarkLibrary;

const char* const kCaptions[L::Categories] = {"Animated GIF", "Protection", "Business", "Love",
                                             "Festival",     "Icon",       "Feature",  "Digital",
                                             "Cute",         "Life",       "User-defined"};

} // namespace

Twatermark_browse::Twatermark_browse(TPendingPicture& pending, QWidget* parent)
    : QDialog(parent), library_(pending)
{
    setObjectName(QStringLiteral("Twatermark_browse"));
    setWindowTitle(QStringLiteral("Browse"));
    setModal(true);
    setFixedSize(656, 188);

    // The category bar: each button as wide as its caption, the spare room
    // shared out, so the eleven fill the dialog's width.
    QFont small = font();
    small.setPixelSize(11);
    const QFontMetrics fm(small);
    int widths[L::Categories];
    int total = 0;
    for (int k = 0; k < L::Categories; ++k)
        total += widths[k] = fm.horizontalAdvance(QString::fromLatin1(kCaptions[k])) + 10;
    // The 8 pixels are the side margins and 2 goes between neighbours. With eleven captions and a
    // total of 540, 656 - 8 - 540 - 20 leaves 88, so each button grows by 8. The division drops a
    // remainder of up to 10 pixels, which stays empty at the right; captions too wide for the bar
    // get no extra.
    const int spare = std::max(0, 656 - 8 - total - (L::Categories - 1) * 2) / L::Categories;
    int x = 4;
    for (int k = 0; k < L::Categories; ++k) {
        auto* b = new QPushButton(QString::fromLatin1(kCaptions[k]), this);
        b->setObjectName(QStringLiteral("YCLButton%1").arg(k));
        b->setFont(small);
        b->setStyleSheet(QStringLiteral("QPushButton { padding: 1px 2px; min-width: 0px; }"));
        b->setFocusPolicy(Qt::NoFocus);
        b->setGeometry(x, 4, widths[k] + spare, 26);
        x += widths[k] + spare + 2;
        connect(b, &QPushButton::clicked, this, [this, k] { ShowCategory(k); });
        buttons_[k] = b;
    }

    scroll_ = new QScrollArea(this);
    scroll_->setObjectName(QStringLiteral("ScrollBox1"));
    scroll_->setGeometry(0, 34, 656, L::StripHeight + 16);
    scroll_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    scroll_->setFrameShape(QFrame::NoFrame);
    scroll_->setStyleSheet(QStringLiteral("QScrollArea { background: white; }"));
    strip_ = new TLibraryStrip(library_, scroll_);
    scroll_->setWidget(strip_);
    // The strip keeps its own size instead of being fitted to the viewport, so a long one can be
    // scrolled.
    scroll_->setWidgetResizable(false);
    connect(strip_, &TLibraryStrip::chosen, this, &Twatermark_browse::OkClick);

    auto button = [this](const char* name, const QString& text, int x, int w, const QString& tip) {
        auto* b = new QPushButton(text, this);
        b->setObjectName(QString::fromLatin1(name));
        b->setGeometry(x, 150, w, 30);
        b->setToolTip(tip);
        return b;
    };
    auto* load = button("browse_button", QStringLiteral("Load Watermark"), 8, 130,
                        QStringLiteral("Copy a picture from disk into your own category"));
    delete_ = button("del_button", QStringLiteral("Delete"), 146, 90, QStringLiteral("Delete the selected picture"));
    ok_ = button("ok_BUTTON", QStringLiteral("OK"), 460, 90, QStringLiteral("Use the selected picture"));
    auto* cancel = button("cancel_button", QStringLiteral("Cancel"), 558, 90, QString());
    ok_->setDefault(true);
    connect(load, &QPushButton::clicked, this, &Twatermark_browse::LoadClick);
    connect(delete_, &QPushButton::clicked, this, &Twatermark_browse::DeleteClick);
    connect(ok_, &QPushButton::clicked, this, &Twatermark_browse::OkClick);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);

    gif_.setObjectName(QStringLiteral("Timer_gif"));
    gif_.setInterval(L::AnimationMs);
    connect(&gif_, &QTimer::timeout, this, [this] { strip_->ShowAnimationFrame(library_.NextAnimationFrame()); });

    // Connected last because the handlers use the buttons, the strip and the scroll box without
    // null checks.
    connect(&library_, &TWatermarkLibrary::listed, this, &Twatermark_browse::Listed);
    connect(&library_, &TWatermarkLibrary::selectionChanged, this, &Twatermark_browse::SelectionChanged);
    connect(&library_, &TWatermarkLibrary::tips, this, [this](const QString& t) { ShowTips(this, t); });
}

void Twatermark_browse::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    // Every opening shows the same category.
    ShowCategory(L::FirstCategory);
}

void Twatermark_browse::ShowCategory(int k)
{
    library_.ShowCategory(k);
}

void Twatermark_browse::Listed()
{
    for (int k = 0; k < L::Categories; ++k)
        buttons_[k]->setEnabled(k != library_.Category());
    // The order matters: SelectionChanged may scroll to the selected cell, and resetting the bar
    // to 0 after it would undo that.
    strip_->Relist();
    scroll_->horizontalScrollBar()->setValue(0);
    SelectionChanged();
}

// Runs after a relisting as well as on a new selection, so it sets everything afresh from the
// library. A negative index means nothing is selected: Delete is disabled and the scroll position
// stays.
void Twatermark_browse::SelectionChanged()
{
    const int sel = library_.LibrarySel();
    delete_->setEnabled(sel >= 0);
    // An empty image clears the frame left by the previous selection, which may have been animated
    // when the new one is not.
    strip_->ShowAnimationFrame(QImage());
    if (library_.Animating()) {
        // The first frame is shown at once; the timer alone would bring it one interval later.
        strip_->ShowAnimationFrame(library_.NextAnimationFrame());
        gif_.start();
    } else {
        gif_.stop();
    }
    if (sel >= 0)
        scroll_->ensureVisible(L::CellRect(sel).center().x(), L::CellRect(sel).center().y(), L::CellPitch, 0);
}

void Twatermark_browse::OkClick()
{
    // With nothing selected the dialog closes and nothing is read.
    if (library_.Ok())
        accept();
    else
        reject();
}

void Twatermark_browse::LoadClick()
{
    const QString chosen = CurrentPrompt().OpenFile(this, QStringLiteral("Load Watermark."), QString(), L::QtFilter());
    if (chosen.isEmpty())
        return;
    // An empty string means there is nothing to report; other text is shown to the user as it is.
    const QString problem = library_.LoadPicture(chosen);
    if (!problem.isEmpty())
        ShowTips(this, problem);
}

void Twatermark_browse::DeleteClick()
{
    // A relisting during the deletion runs Listed, which scrolls to the start. The position is
    // therefore saved first and put back at the end, where the scroll bar clamps it if the strip
    // has become shorter.
    const int scroll = scroll_->horizontalScrollBar()->value();
    const QString problem = library_.DeleteSelected(this);
    if (!problem.isEmpty())
        ShowTips(this, problem);
    scroll_->horizontalScrollBar()->setValue(scroll);
}

void Twatermark_browse::done(int r)
{
    // Accepting and rejecting both pass through here, so the timer cannot go on fetching frames
    // for a closed dialog.
    gif_.stop();
    QDialog::done(r);
}
