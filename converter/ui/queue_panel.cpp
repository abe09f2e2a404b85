/*
 * Builds the queue region: a button row over a stack that shows either the tree or the start logo.
 * Files dropped on the logo are sent out through the tree's own pathsDropped signal, so a listener
 * connected to the tree hears both. No button click is connected here; the owner reaches the
 * buttons as public members, and Apply enables them from a QueueCommands value. The constructor
 * makes the tree before the logo, since the logo keeps a pointer to it.
 */
#include "converter/ui/queue_panel.h"

#include "converter/ui/queue_view.h"
#include "converter/ui/quorvane_art.h"

#include <QDragEnterEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStackedLayout>
#include <QVBoxLayout>

namespace {

// The parent deletes the button, but the caller still has to put it in a layout. The name is read
// as Latin-1.
QPushButton* Button(QWidget* parent, const char* name, const QString& text, const QString& tip)
{
    auto* b = new QPushButton(text, parent);
    b->setObjectName(QLatin1String(name));
    b->setToolTip(tip);
    return b;
}

// The start logo: dropping files here works as on the tree.
class StartLogo : public QWidget {
public:
    StartLogo(QueueView* tree, QWidget* parent) : QWidget(parent), tree_(tree)
    {
        setObjectName(QStringLiteral("StartLogo"));
        setAcceptDrops(true);
        // Without auto-fill a plain child widget would not paint the white window colour set
        // below.
        setAutoFillBackground(true);
        QPalette pal = palette();
        pal.setColor(QPalette::Window, Qt::white);
        setPalette(pal);
    }

protected:
    void dragEnterEvent(QDragEnterEvent* e) override
    {
        // Qt delivers no drop to a widget that has not accepted the drag, so a drag without local
        // files ends here.
        if (!DroppedPaths(e->mimeData()).isEmpty())
            e->acceptProposedAction();
    }
    void dropEvent(QDropEvent* e) override
    {
        const QStringList paths = DroppedPaths(e->mimeData());
        if (!paths.isEmpty()) {
            e->acceptProposedAction();
            emit tree_->pathsDropped(paths);
        }
    }

private:
    QueueView* tree_;
};

}  // namespace

QueuePanel::QueuePanel(QueuePresenter& presenter, QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("QueuePanel"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(4);

    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(4);
    ADD_Button = Button(this, "ADD_Button", QStringLiteral("Add Files"), QStringLiteral("Add video or audio files"));
    AddFolder_Button = Button(this, "AddFolder_Button", QStringLiteral("Add Folder"),
                              QStringLiteral("Add the media files of a folder"));
    Remove_Button = Button(this, "Remove_Button", QStringLiteral("Remove"), QStringLiteral("Remove the selected rows"));
    Profile_Button = Button(this, "Profile_Button", QStringLiteral("Profile"),
                            QStringLiteral("Choose the output profile of the selected files"));
    Effect_Button = Button(this, "Effect_Button", QStringLiteral("Effect"), QStringLiteral("Picture effects"));
    Clip_Button = Button(this, "Clip_Button", QStringLiteral("Clip"), QStringLiteral("Convert only a part"));
    Crop_Button = Button(this, "Crop_Button", QStringLiteral("Crop"), QStringLiteral("Cut the picture's edges"));
    Merge_Button = Button(this, "Merge_Button", QStringLiteral("Merge"), QStringLiteral("Join files into one"));
    for (QPushButton* b : {ADD_Button, AddFolder_Button, Remove_Button, Profile_Button, Effect_Button, Clip_Button,
                           Crop_Button, Merge_Button})
        buttons->addWidget(b);
    buttons->addStretch(1);
    column->addLayout(buttons);

    tree_ = new QueueView(presenter, this);
    logo_ = new StartLogo(tree_, this);
    auto* logoColumn = new QVBoxLayout(logo_);
    logoColumn->addStretch(1);
    auto* picture = new QLabel(logo_);
    picture->setPixmap(QuorvaneArt::Logo(72));
    picture->setAlignment(Qt::AlignCenter);
    logoColumn->addWidget(picture);
    LogoAdd_Button = Button(logo_, "LogoAdd_Button", QStringLiteral("Add Files..."),
                            QStringLiteral("Add video or audio files"));
    LogoAdd_Button->setMinimumWidth(160);
    logoColumn->addWidget(LogoAdd_Button, 0, Qt::AlignHCenter);
    auto* hint = new QLabel(QStringLiteral("or drop files and folders here"), logo_);
    hint->setAlignment(Qt::AlignCenter);
    hint->setStyleSheet(QStringLiteral("color: rgb(120,134,150);"));
    logoColumn->addWidget(hint);
    logoColumn->addStretch(1);

    // The stack sits on a widget of its own, which takes the spare height through the stretch
    // factor 1.
    auto* holder = new QWidget(this);
    stack_ = new QStackedLayout(holder);
    stack_->addWidget(tree_);
    stack_->addWidget(logo_);
    column->addWidget(holder, 1);
    // A new panel starts with the logo, and nothing in this class switches to the tree by itself:
    // the owner calls ShowLogo(false).
    ShowLogo(true);
}

void QueuePanel::ShowLogo(bool on) { stack_->setCurrentWidget(on ? logo_ : static_cast<QWidget*>(tree_)); }

// The one addFiles flag drives three buttons, the logo's included, so adding is allowed or barred
// alike in both views.
void QueuePanel::Apply(const QueueCommands& c)
{
    ADD_Button->setEnabled(c.addFiles);
    AddFolder_Button->setEnabled(c.addFiles);
    LogoAdd_Button->setEnabled(c.addFiles);
    Remove_Button->setEnabled(c.remove);
    Profile_Button->setEnabled(c.profile);
    Effect_Button->setEnabled(c.effect);
    Clip_Button->setEnabled(c.clip);
    Crop_Button->setEnabled(c.crop);
    Merge_Button->setEnabled(c.merge);
}
