/*
 * Lays out and runs a modal editing dialog of fixed size around a TEditorModel that it owns.
 * Widgets pass the user's input to the model, and the model's signals lead back to ShowView and
 * ShowTimeline, which copy its state into the widgets. The flag showing_ is up during ShowView and
 * list resets, so that slider and list signals caused by the copying are not taken for input.
 * Showing the dialog queues Activate, which opens the model and fills the list; done() closes the
 * kind panel and then the model.
 */
#include "watermark/ui/editor_frame.h"

#include "services/time_text.h"
#include "services/ui/knob_slider.h"
#include "services/ui/prompt.h"
#include "services/ui/ycl_button.h"
#include "watermark/ui/button_art.h"
#include "watermark/ui/editor_kind_panel.h"
#include "watermark/ui/editor_knob_panel.h"
#include "watermark/ui/editor_preview.h"
#include "watermark/ui/layer_list_delegate.h"
#include "watermark/ui/layer_list_model.h"
#include "watermark/ui/time_line.h"

#include <QComboBox>
#include <QLabel>
#include <QListView>
#include <QMouseEvent>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTabWidget>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// Presses on a row's eye toggle the layer's visibility.
class TVisibilityClicks : public QObject {
public:
    // The list is the parent, so the filter is deleted along with it.
    TVisibilityClicks(QListView* list, TEditorModel& model) : QObject(list), list_(list), model_(model) {}
    bool eventFilter(QObject*, QEvent* e) override
    {
        if (e->type() != QEvent::MouseButtonPress)
            return false;
        auto* m = static_cast<QMouseEvent*>(e);
        if (m->button() != Qt::LeftButton)
            return false;
        // The filter sits on the viewport, so the position is already in the coordinates that
        // indexAt and visualRect use.
        const QPoint p = m->position().toPoint();
        const QModelIndex index = list_->indexAt(p);
        if (!index.isValid())
            return false;
        const QRect r = list_->visualRect(index);
        const int x = p.x() - r.left(), y = p.y() - r.top();
        // The bounds are exclusive and count from the row's top left corner. In a row whose top is
        // at 40, a press at y = 50 gives 10 and misses, while 51 gives 11 and hits.
        if (x > 8 && x < 35 && y > 10 && y < 35) {
            model_.ToggleVisible(index.row());
            list_->viewport()->update();
        }
        return false; // the press also selects the row
    }

private:
    QListView* list_;
    TEditorModel& model_;
};

} // namespace

// The order of the steps matters. The model comes first because the panels take references to it,
// and the kind panel must exist before BuildList, which asks it for the list's place. Wire and
// ShowView come last, as they use the widgets made before them. The kind panel may be null and is
// tested wherever it is used.
TEditorFrame::TEditorFrame(TessalineDocument& doc, int kind, std::unique_ptr<TEditorDecoder> decoder, QWidget* parent)
    : QDialog(parent), model_(std::make_unique<TEditorModel>(doc, kind, std::move(decoder)))
{
    const TEditorKind& k = model_->Kind();
    setObjectName(QString::fromLatin1(k.ClassName));
    setWindowTitle(QString::fromLatin1(k.Caption));
    setModal(true);
    setFixedSize(896, 585);

    preview_ = new TEditorPreview(*model_, this);
    preview_->setGeometry(8, 8, 481, 361);
    knobs_ = new TEditorKnobPanel(*model_, this);
    kindPanel_ = MakeEditorKindPanel(*model_, *knobs_, k.Kind, this);
    BuildPlayer();
    BuildKeyBar();
    BuildList();
    if (kindPanel_ && kindPanel_->WantsPage()) {
        // The kind's own panel and the layer list share the column under the
        // knobs, one page each; the panel comes first, where the work is.
        auto* tabs = new QTabWidget(this);
        tabs->setObjectName(QStringLiteral("settings_tabs"));
        // The tabs take over the place BuildList gave the list. It has to be read here, before the
        // list goes into a layout that sets its geometry.
        tabs->setGeometry(list_->geometry());
        auto* layers = new QWidget;
        layers->setObjectName(QStringLiteral("layers_page"));
        auto* box = new QVBoxLayout(layers);
        box->setContentsMargins(0, 0, 0, 0);
        box->addWidget(list_);
        tabs->addTab(kindPanel_, kindPanel_->windowTitle());
        tabs->addTab(layers, QStringLiteral("Layers"));
    }

    auto* close = Small(k.CloseButton, QStringLiteral("Close"), {796, 556, 92, 24});
    // accept() ends in done(), so this button closes the model in the same way as any other way
    // out.
    connect(close, &QPushButton::clicked, this, &QDialog::accept);
    Wire();
    ShowView();
}

// Defined here, where TEditorModel is a complete type, as the deleter of its unique_ptr requires.
TEditorFrame::~TEditorFrame() = default;

// The name is more than a label: ShowView and ShowTimeline find several of these buttons by it.
// Without a focus policy, a click leaves the keyboard focus where it was.
QPushButton* TEditorFrame::Small(const char* name, const QString& text, QRect geometry, const QString& tip)
{
    auto* b = new QPushButton(text, this);
    b->setObjectName(QString::fromLatin1(name));
    b->setGeometry(geometry);
    b->setToolTip(tip);
    b->setFocusPolicy(Qt::NoFocus);
    return b;
}

void TEditorFrame::BuildPlayer()
{
    track_ = new QFrame(this);
    track_->setObjectName(QStringLiteral("JD_WIDTH"));
    track_->setStyleSheet(QStringLiteral("background: rgb(0,200,0);"));
    // The width starts at zero; ShowView sets it from the model's TrackWidth.
    track_->setGeometry(28, 388, 0, 3);
    slider_ = new KnobSlider(this);
    slider_->setObjectName(QStringLiteral("JD_Button"));
    slider_->setRange(TEditorModel::SliderMin + 1, TEditorModel::SliderMax - 1);
    // The widget begins 6 pixels left of the smallest position and is 433 + 12 wide, which leaves
    // 6 pixels spare at either end.
    slider_->setGeometry(TEditorModel::SliderMin + 1 - 6, 372, 433 + 12, 18);
    connect(slider_, &KnobSlider::positionChanged, this, [this](int left) {
        if (showing_)
            return;
        // A move can arrive before the model knows of a drag. One is then started first, so the
        // model gets SliderDown before SliderAt.
        if (!model_->Flags().Dragging)
            model_->SliderDown(0);
        model_->SliderAt(left);
    });
    connect(slider_, &KnobSlider::released, this, [this] { model_->SliderUp(); });

    using G = TButtonGlyph;
    auto button = [this](const char* name, G glyph, QRect g, const QString& tip) {
        auto* b = new TYCLButton(this);
        b->setObjectName(QString::fromLatin1(name));
        // The picture is drawn for the exact size of the button: 30 × 26 gives a strip of 120 ×
        // 26, one cell for each state.
        b->setPicture(ButtonPicture(glyph, g.size()));
        b->setGeometry(g);
        b->setToolTip(tip);
        return b;
    };
    play_ = button("Play_Button", G::Play, {8, 396, 30, 26}, QStringLiteral("Play"));
    // Pause lies exactly over Play; ShowView keeps just one of the two visible.
    pause_ = button("Pause_Button", G::Pause, {8, 396, 30, 26}, QStringLiteral("Pause"));
    auto* stop = button("Stop_Button", G::Stop, {42, 396, 30, 26}, QStringLiteral("Stop"));
    connect(play_, &QAbstractButton::clicked, model_.get(), &TEditorModel::Play);
    connect(pause_, &QAbstractButton::clicked, model_.get(), &TEditorModel::Pause);
    connect(stop, &QAbstractButton::clicked, model_.get(), &TEditorModel::Stop);

    auto* caption = new QLabel(QStringLiteral("Preview Speed:"), this);
    caption->setGeometry(84, 398, 90, 22);
    speed_ = new QComboBox(this);
    speed_->setObjectName(QStringLiteral("speed_box"));
    speed_->addItems({QStringLiteral("30 fps/s"), QStringLiteral("25 fps/s"), QStringLiteral("24 fps/s"),
                      QStringLiteral("15 fps/s"), QStringLiteral("8 fps/s"), QStringLiteral("4 fps/s")});
    speed_->setGeometry(176, 397, 90, 24);
    // The model receives the index of the entry, not its text, so the order above must agree with
    // SetSpeed: 0 is 30 fps, 5 is 4 fps. The signal comes only from a choice by the user.
    connect(speed_, &QComboBox::activated, model_.get(), &TEditorModel::SetSpeed);

    auto* times = new QFrame(this);
    times->setObjectName(QStringLiteral("time_panel"));
    times->setStyleSheet(QStringLiteral("background: black;"));
    times->setGeometry(300, 397, 189, 24);
    label10_ = new QLabel(times);
    label10_->setObjectName(QStringLiteral("Label10"));
    label10_->setStyleSheet(QStringLiteral("color: rgb(0,255,0);"));
    label10_->setGeometry(10, 2, 80, 20);
    auto* slash = new QLabel(QStringLiteral("/"), times);
    slash->setStyleSheet(QStringLiteral("color: rgb(0,128,0);"));
    slash->setGeometry(88, 2, 10, 20);
    label12_ = new QLabel(times);
    label12_->setObjectName(QStringLiteral("Label12"));
    label12_->setStyleSheet(QStringLiteral("color: rgb(0,128,0);"));
    label12_->setGeometry(100, 2, 80, 20);
}

void TEditorFrame::BuildKeyBar()
{
    TTimelineModel& t = model_->Timeline();
    auto key = [&](const char* name, const QString& text, int x, const QString& tip, void (TTimelineModel::*f)()) {
        auto* b = Small(name, text, {x, 428, 90, 24}, tip);
        // This lambda outlives the method. That works because t refers to the timeline inside the
        // model, not to a local object, and f is copied.
        connect(b, &QPushButton::clicked, this, [this, &t, f] {
            (t.*f)();
            ShowTimeline();
        });
    };
    key("ADD_KEY", QStringLiteral("Add Key"), 8, QStringLiteral("Add a key frame at the cursor"), &TTimelineModel::AddKey);
    key("DEL_KEY", QStringLiteral("Delete Key"), 102, QStringLiteral("Delete the key frame at the cursor"),
        &TTimelineModel::DelKey);
    key("PRV_KEY", QStringLiteral("◀ Key"), 196, QStringLiteral("Previous key frame"), &TTimelineModel::PrevKey);
    key("NEXT_KEY", QStringLiteral("Key ▶"), 290, QStringLiteral("Next key frame"), &TTimelineModel::NextKey);
    // The two scale buttons share one place. The visible one names the current scale and a click
    // on it changes to the other, so "Min." calls SwitchScale(true).
    auto* minute = Small("Min_BUTTON", QStringLiteral("Min."), {388, 428, 50, 24}, QStringLiteral("Show seconds"));
    auto* second = Small("SEC_button", QStringLiteral("Sec."), {388, 428, 50, 24}, QStringLiteral("Show minutes"));
    connect(minute, &QPushButton::clicked, this, [this, &t] {
        t.SwitchScale(true);
        ShowTimeline();
    });
    connect(second, &QPushButton::clicked, this, [this, &t] {
        t.SwitchScale(false);
        ShowTimeline();
    });
    auto* hint = new QLabel(QStringLiteral("You can press 'Shift' and drag key point to copy the key."), this);
    hint->setObjectName(QStringLiteral("key_hint"));
    hint->setGeometry(448, 430, 420, 20);

    scroll_ = new QScrollArea(this);
    scroll_->setObjectName(QStringLiteral("ScrollBox1"));
    // The extra 18 pixels make room for the horizontal scroll bar, which is always on, so the
    // viewport's height does not jump.
    scroll_->setGeometry(0, 456, 896, TTimelineModel::Height + 18);
    scroll_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    scroll_->setFrameShape(QFrame::NoFrame);
    scroll_->setStyleSheet(QStringLiteral("QScrollArea { background: black; }"));
    timeline_ = new TTimeLine(t, scroll_);
    scroll_->setWidget(timeline_);
    // The timeline keeps its own width instead of being fitted to the viewport; otherwise there
    // would be nothing to scroll.
    scroll_->setWidgetResizable(false);
    connect(scroll_->horizontalScrollBar(), &QScrollBar::valueChanged, this, [this, &t](int v) {
        // When ShowTimeline moves the bar to the stored position, the values are equal and nothing
        // happens. If the bar moves to a value clamped to its range, that value is written back to
        // the state.
        if (t.State().ScrollPos != v) {
            t.State().ScrollPos = v;
            timeline_->update();
        }
    });
}

void TEditorFrame::BuildList()
{
    TessalineDocument& doc = model_->Document();
    rows_ = new TLayerListModel(doc, this);
    list_ = new QListView(this);
    list_->setObjectName(QStringLiteral("layer_list"));
    list_->setModel(rows_);
    list_->setItemDelegate(new TLayerListDelegate(doc, model_->Kind().Kind, list_));
    list_->setUniformItemSizes(true);
    list_->setGeometry(TEditorKnobPanel::Left, 198, 388, 196);
    // A kind panel can move the list by returning a geometry; a null one keeps the default place.
    if (kindPanel_ && !kindPanel_->ListGeometry().isNull())
        list_->setGeometry(kindPanel_->ListGeometry());
    // An item view receives its mouse events on the viewport, so a filter on the list itself would
    // not see these presses.
    list_->viewport()->installEventFilter(new TVisibilityClicks(list_, *model_));
    connect(list_->selectionModel(), &QItemSelectionModel::currentChanged, this, [this](const QModelIndex& i) {
        // Without the test of showing_, a row selected by ShowView would go back to the model as a
        // choice by the user.
        if (!showing_ && i.isValid())
            model_->SelectRow(i.row());
    });

    auto* lock1 = Small("lock_1", QStringLiteral("Freeze"), {500, 398, 64, 24}, QStringLiteral("Freeze others"));
    // Same place as the button before it: one freezes, the other releases, and ShowView shows the
    // one that fits the state.
    auto* lock2 = Small("lock_2", QStringLiteral("Frozen"), {500, 398, 64, 24}, QStringLiteral("Freeze others"));
    lock2->setStyleSheet(QStringLiteral("QPushButton { background: rgb(40,118,212); color: white; }"));
    connect(lock1, &QPushButton::clicked, this, [this] { model_->SetFrozen(true); });
    connect(lock2, &QPushButton::clicked, this, [this] { model_->SetFrozen(false); });
    auto* del = Small("SpeedButton2", QStringLiteral("Delete"), {640, 398, 76, 24}, QStringLiteral("Delete"));
    auto* up = Small("SpeedButton3", QStringLiteral("Up"), {722, 398, 76, 24}, QStringLiteral("Move up"));
    auto* down = Small("SpeedButton4", QStringLiteral("Down"), {804, 398, 76, 24}, QStringLiteral("Move down"));
    connect(del, &QPushButton::clicked, model_.get(), &TEditorModel::DeleteLayer);
    connect(up, &QPushButton::clicked, model_.get(), &TEditorModel::MoveUp);
    connect(down, &QPushButton::clicked, model_.get(), &TEditorModel::MoveDown);
}

void TEditorFrame::Wire()
{
    connect(model_.get(), &TEditorModel::viewChanged, this, &TEditorFrame::ShowView);
    connect(model_.get(), &TEditorModel::timelineChanged, this, &TEditorFrame::ShowTimeline);
    connect(model_.get(), &TEditorModel::listChanged, this, [this] {
        showing_ = true;
        // The rows are reset only when their number has changed. For a change within the rows, the
        // repaint below is enough and the list keeps its selection.
        if (rows_->rowCount() != model_->Rows())
            rows_->Reset();
        showing_ = false;
        list_->viewport()->update();
        ShowView();
    });
}

void TEditorFrame::ShowView()
{
    const TEditorView& v = model_->View();
    showing_ = true;
    play_->setVisible(v.PlayVisible);
    pause_->setVisible(!v.PlayVisible);
    // While the user drags, the knob follows the mouse; setting it from the model would pull it
    // away.
    if (!slider_->isDragging())
        slider_->setPosition(v.SliderLeft);
    track_->setFixedWidth(v.TrackWidth);
    label10_->setText(TimeText(v.CurrentTime));
    label12_->setText(TimeText(v.TotalTime));
    list_->setVisible(v.ListVisible);
    const int row = v.SelectedRow;
    // The model's row is checked against the rows the list has now. A negative row, or one past
    // the end, clears the selection.
    if (row >= 0 && row < rows_->rowCount()) {
        if (list_->currentIndex().row() != row)
            list_->setCurrentIndex(rows_->index(row));
    } else {
        list_->clearSelection();
    }
    // The names must match those given in BuildList, as the result is used directly.
    findChild<QWidget*>(QStringLiteral("lock_1"))->setVisible(!v.Frozen);
    findChild<QWidget*>(QStringLiteral("lock_2"))->setVisible(v.Frozen);
    knobs_->ShowView();
    if (kindPanel_)
        kindPanel_->ShowView();
    // A plain flag and not a count: after a call to ShowView it is down, even if the caller had
    // raised it.
    showing_ = false;
}

void TEditorFrame::ShowTimeline()
{
    TTimelineModel& t = model_->Timeline();
    const TTimelineState& s = t.State();
    findChild<QWidget*>(QStringLiteral("Min_BUTTON"))->setVisible(!s.SecondScale);
    findChild<QWidget*>(QStringLiteral("SEC_button"))->setVisible(s.SecondScale);
    const TKeyButtons& b = s.Buttons;
    findChild<QWidget*>(QStringLiteral("ADD_KEY"))->setEnabled(b.Add);
    findChild<QWidget*>(QStringLiteral("DEL_KEY"))->setEnabled(b.Del);
    findChild<QWidget*>(QStringLiteral("NEXT_KEY"))->setEnabled(b.Next);
    findChild<QWidget*>(QStringLiteral("PRV_KEY"))->setEnabled(b.Prev);
    // The width is passed on before Refresh, so the timeline is refreshed for the space it has
    // now.
    t.SetViewWidth(scroll_->viewport()->width());
    timeline_->Refresh();
    // s refers to the live state, so this reads the position as it stands after SetViewWidth and
    // Refresh.
    const int pos = s.ScrollPos;
    if (scroll_->horizontalScrollBar()->value() != pos)
        scroll_->horizontalScrollBar()->setValue(pos);
    timeline_->update();
}

// Each show event queues another Activate, so that method has to cope with being run more than
// once.
void TEditorFrame::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    // Activation once the dialog is up, as the form's OnActivate.
    QTimer::singleShot(0, this, &TEditorFrame::Activate);
}

void TEditorFrame::Activate()
{
    // The timeline gets its view width before the model is activated, since the first ShowTimeline
    // comes only later.
    model_->Timeline().SetViewWidth(scroll_->viewport()->width());
    if (!model_->Activate()) {
        // Timer2: the message half a second later, then the dialog closes.
        QTimer::singleShot(500, this, [this] {
            CurrentPrompt().Message(this, QStringLiteral("Open File Error!"), windowTitle(), PromptButtons::Ok,
                                    PromptIcon::Warning);
            // reject() also ends in done(), so the model is closed after a failed opening too.
            reject();
        });
        return;
    }
    // Resetting the rows can change the current row, which must not reach the model as a
    // selection.
    showing_ = true;
    rows_->Reset();
    showing_ = false;
    if (kindPanel_)
        kindPanel_->Activated();
    ShowView();
    ShowTimeline();
    if (model_->Rows() > 0)
        list_->setFocus();
}

// OK, Escape and the window's close button all end here. The kind panel is told first, while the
// model is still open. Closing can come without an earlier Activated, namely when the file could
// not be opened.
void TEditorFrame::done(int r)
{
    if (kindPanel_)
        kindPanel_->Closing();
    model_->Close();
    QDialog::done(r);
}

// The main window is paused before it is hidden, and shown again whatever the result. Both
// arguments may be empty; the dialog then simply runs. The call returns only when the dialog is
// done.
int TEditorFrame::ExecOver(QWidget* mainWindow, const std::function<void()>& pauseMain)
{
    if (pauseMain)
        pauseMain();
    if (mainWindow)
        mainWindow->hide();
    const int result = exec();
    if (mainWindow)
        mainWindow->show();
    return result;
}
