/*
 * Carries edits from the text panel into the selected text layer and fills the panel again when
 * the selection changes. A setter stores its value in view_, then asks Target for the layer's
 * settings and, if it gets them, writes the value there and redraws. Target gives null while the
 * shared Updating flag is set, so LoadSelected can run a handler without changing the layer it
 * reads from. The font dialog's model is a member that calls back for the selection, the memo and
 * the redraw, so both models work on the same layer.
 */
#include "watermark/job/text_editor_model.h"

#include "services/ini_file.h"
#include "services/log.h"
#include "services/program_dir.h"
#include "services/rounding.h"
#include "watermark/layers/text_layer.h"

#include <QRandomGenerator>
#include <algorithm>

const QString TTextEditorModel::ScrollTip = QStringLiteral(
    "After activated the \"Scrolling\" function, you will can not \ruse \"Tile\" and \"Distorted Text\" function.");

TTextEditorModel::TTextEditorModel(TEditorModel& editor, QObject* parent)
    : QObject(parent), editor_(editor), font_(*this)
{
    connect(&editor_, &TEditorModel::rowSelected, this, &TTextEditorModel::LoadSelected);
}

TTextLayer* TTextEditorModel::Selected() const
{
    // The cast gives null both for no selection and for a layer of another kind, so callers need
    // one check for the two cases.
    return dynamic_cast<TTextLayer*>(editor_.Timeline().Selected());
}

TMyTEXT_LAYER* TTextEditorModel::Target() const
{
    // Blocks only the write to the layer: the setters here store into view_ before they ask for
    // the target, so a load still changes the panel's values.
    if (Updating())
        return nullptr;
    TTextLayer* layer = Selected();
    return layer ? &layer->Settings : nullptr;
}

QStringList TTextEditorModel::MemoLines(const QString& text)
{
    // Splitting an empty string would give one empty line, not an empty list, and SetMemo relies
    // on the empty list to leave the layer alone.
    if (text.isEmpty())
        return {};
    QString t = text;
    // The pair goes first; otherwise the next replacement would make two breaks of it and "a\r\nb"
    // would become three lines instead of two.
    t.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    t.replace(QChar(u'\r'), QChar(u'\n'));
    QStringList lines = t.split(QChar(u'\n'));
    // Drops one trailing empty line at most: "a\n" gives one line, "a\n\n" gives "a" and an empty
    // line, and a lone "\n" keeps one empty line.
    if (lines.size() > 1 && lines.back().isEmpty())
        lines.removeLast();
    return lines;
}

void TTextEditorModel::Redraw()
{
    editor_.Redraw();
}

void TTextEditorModel::AddLayer()
{
    const QStringList lines = MemoLines(view_.Memo);
    auto layer = std::make_unique<TTextLayer>(lines);
    TMyTEXT_LAYER& s = layer->Settings;
    QRandomGenerator random(static_cast<quint32>(QRandomGenerator::system()->generate()));
    // bounded(40) yields 0 to 39, so PosX falls in 10 to 49 and PosY in 30 to 69, and layers added
    // in a row seldom cover each other exactly.
    s.PosX = 10 + random.bounded(40);
    s.PosY = 30 + random.bounded(40);

    // Only these five values come from the font dialog; the assignments after them are fixed,
    // whatever the dialog shows.
    const TTextFontView& f = font_.View();
    s.TextColor = f.TextColor;
    s.FontName = f.FontName;
    s.FontSize = TTextFontModel::SizeOf(f.FontSizeText, 18);
    s.LineSpacing = f.LineSpacing;
    s.StrokeFillColor = f.StrokeFillColor;

    s.Opacity = 255;
    s.RotationTotal = 0;
    s.Angle = 0;
    s.Tile = false;
    s.TileSpacing = 0;
    s.ScaleW = s.ScaleH = 100;
    s.ShadowColor = clBlack;
    s.ShadowOffset = 2;
    s.ShadowOn = false;
    s.AlignLeft = true;
    s.AlignCenter = s.AlignRight = false;
    s.StrokeWidth = 1;
    s.StrokeOn = s.StrokeFill = false;
    s.ArcOn = false;
    s.ArcRadiusX = s.ArcRadiusY = 100;
    // The same angles as the dialog's default boxes 0 and 359, as the layer stores 180 minus the
    // box: 180 - 0 = 180 and 180 - 359 = -179.
    s.ArcStart = 180;
    s.ArcEnd = -179;
    s.ScrollOn = false;
    s.ScrollDirection = 0;
    s.ScrollLength = 200.0;
    s.ScrollSpeed = 50.0;
    s.ScrollLoop = s.ScrollFadeA = s.ScrollFadeB = false;
    s.CharSpacing = 0;
    s.Bold = s.Italic = false;
    s.AutoSize = false;
    s.AutoFontRatio = s.AutoSpacingRatio = 0.0;

    // Selecting the new row loads it into every control.
    editor_.InsertLayer(std::move(layer));
    Redraw();
}

void TTextEditorModel::SetMemo(const QString& text)
{
    // Stored before the checks, so the panel keeps an emptied memo, or one typed with no text
    // layer selected, for the next AddLayer.
    view_.Memo = text;
    TMyTEXT_LAYER* s = Target();
    const QStringList lines = MemoLines(text);
    // An emptied memo leaves the layer's text: a layer without lines would
    // vanish from the preview and the list.
    if (!s || lines.isEmpty())
        return;
    // Selected cannot be null here, because Target has just found its settings through the same
    // call.
    Selected()->Lines = lines;
    emit editor_.listChanged(); // the row shows the first line
    Redraw();
}

void TTextEditorModel::AppendToMemo(const QString& text)
{
    view_.Memo += text;
    emit viewChanged();
    SetMemo(view_.Memo);
}

void TTextEditorModel::CheckScrollTip()
{
    IniFile ini(ProgramDir() + QStringLiteral("Setup.ini"));
    // A missing key reads as "0"; a stored value other than "0" counts as already shown.
    if (ini.ReadString(QStringLiteral("Setup"), QStringLiteral("ScrollTip"), QStringLiteral("0")) != QLatin1String("0"))
        return;
    emit notice(ScrollTip);
    // A failed write is only logged, so the notice appears again the next time scrolling is
    // switched on.
    if (!ini.WriteString(QStringLiteral("Setup"), QStringLiteral("ScrollTip"), QStringLiteral("1")))
        LogMessage(ini.lastError());
}

void TTextEditorModel::SetScrollOn(bool on)
{
    view_.ScrollOn = on;
    if (on)
        CheckScrollTip();
    if (TMyTEXT_LAYER* s = Target()) {
        s->ScrollOn = on;
        Redraw();
    }
}

void TTextEditorModel::SetScrollLength(int length)
{
    // The layer takes the clamped value, not the argument: 0 becomes 1 and 12000 becomes 10000.
    view_.ScrollLength = std::clamp(length, 1, ScrollLengthMax);
    if (TMyTEXT_LAYER* s = Target()) {
        s->ScrollLength = view_.ScrollLength;
        Redraw();
    }
}

void TTextEditorModel::SetScrollDirection(int direction)
{
    view_.ScrollDirection = direction == 1 ? 1 : 0;
    if (TMyTEXT_LAYER* s = Target()) {
        s->ScrollDirection = view_.ScrollDirection;
        Redraw();
    }
}

void TTextEditorModel::SetScrollSpeed(int speed)
{
    view_.ScrollSpeed = std::clamp(speed, 1, ScrollSpeedMax);
    if (TMyTEXT_LAYER* s = Target()) {
        s->ScrollSpeed = view_.ScrollSpeed;
        Redraw();
    }
}

void TTextEditorModel::SetScrollLoop(bool on)
{
    view_.ScrollLoop = on;
    if (TMyTEXT_LAYER* s = Target()) {
        s->ScrollLoop = on;
        Redraw();
    }
}

void TTextEditorModel::SetScrollFadeA(bool on)
{
    view_.ScrollFadeA = on;
    if (TMyTEXT_LAYER* s = Target()) {
        s->ScrollFadeA = on;
        Redraw();
    }
}

void TTextEditorModel::SetScrollFadeB(bool on)
{
    view_.ScrollFadeB = on;
    if (TMyTEXT_LAYER* s = Target()) {
        s->ScrollFadeB = on;
        Redraw();
    }
}

void TTextEditorModel::SetAutoSize(bool on)
{
    view_.AutoSize = on;
    TMyTEXT_LAYER* s = Target();
    if (!s)
        return;
    s->AutoSize = on;
    // The ratios to the current source's frame, taken whether on or off.
    const QImage& frame = editor_.Frame();
    // Font size is measured against the width and line spacing against the height: size 18 on a
    // frame 720 wide gives 0.025. Without a frame the sides are 0, the division is skipped and the
    // earlier ratios stay.
    if (frame.width() > 0)
        s->AutoFontRatio = double(s->FontSize) / frame.width();
    if (frame.height() > 0)
        s->AutoSpacingRatio = double(s->LineSpacing) / frame.height();
    Redraw();
}

void TTextEditorModel::RefreshAutoSize()
{
    if (view_.AutoSize) {
        // Both calls take the ratios from the layer's present size and spacing; ending with true
        // leaves the option on, as it was.
        SetAutoSize(false);
        SetAutoSize(true);
    } else {
        Redraw();
    }
}

void TTextEditorModel::Preset(int button)
{
    TMyTEXT_LAYER* s = Target();
    const QImage& frame = editor_.Frame();
    if (!s || button < 1 || button > 9 || frame.isNull())
        return;
    const double F = frame.width(), H = frame.height();
    const double f = s->FontSize, w = s->BlockWidth, h = s->BlockHeight, l = s->LineHeight;
    // Buttons count row by row from the top left: button 6 gives column 5 % 3 = 2 and row 5 / 3 =
    // 1, the right end of the middle row.
    const int column = (button - 1) % 3, row = (button - 1) / 3;
    int x = 0;
    // x is already a percentage of the frame width. With F = 1000, f = 40 and w = 300 the columns
    // give 2, 35 and 68; the outer ones keep a margin of half the font size.
    if (column == 0)
        x = RoundHalfEvenInt(f / F * 100.0 / 2.0);
    else if (column == 1)
        x = RoundHalfEvenInt((F - w) / 2.0 / F * 100.0);
    else
        x = RoundHalfEvenInt((F - w - f / 2.0) / F * 100.0);
    // y stays in pixels until the call below divides it by H. With H = 500, h = 100, f = 40 and l
    // = 50 the rows give 40, 250 and 425, hence 8, 50 and 85 percent.
    double y = 0.0;
    if (row == 0)
        y = f;
    else if (row == 1)
        y = (H - h) / 2.0 + l;
    else
        y = H - h + l / 2.0;
    // Through the position edits, so a key at the cursor takes it too.
    editor_.SetPosition(x, RoundHalfEvenInt(y / H * 100.0));
    emit editor_.viewChanged();
}

void TTextEditorModel::LoadSelected()
{
    TTextLayer* layer = Selected();
    if (!layer)
        return;
    const TMyTEXT_LAYER& s = layer->Settings;
    TEditorState& flags = editor_.Flags();
    // The earlier value is put back at the end rather than false, so a load that runs inside
    // another update does not unmute the handlers too soon.
    const bool updating = flags.Updating;
    flags.Updating = true;
    view_.Memo = layer->Lines.join(QChar(u'\n'));
    // Only the panel's copy is clamped: a layer holding 12000 shows 10000 and keeps its own value
    // until the user edits it.
    view_.ScrollLength = std::clamp(RoundHalfEvenInt(s.ScrollLength), 1, ScrollLengthMax);
    view_.ScrollDirection = s.ScrollDirection == 1 ? 1 : 0;
    view_.ScrollSpeed = std::clamp(RoundHalfEvenInt(s.ScrollSpeed), 1, ScrollSpeedMax);
    view_.ScrollLoop = s.ScrollLoop;
    view_.ScrollFadeA = s.ScrollFadeA;
    view_.ScrollFadeB = s.ScrollFadeB;
    view_.AutoSize = s.AutoSize;
    font_.Load(s);
    // Checking the box runs its handler, which shows the notice also now.
    SetScrollOn(s.ScrollOn);
    flags.Updating = updating;
    emit viewChanged();
}
