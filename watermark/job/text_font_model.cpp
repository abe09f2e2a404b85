/*
 * Keeps the font dialog's values in view_ and copies each accepted edit into the selected text
 * layer. A setter returns at once while the editor's Updating flag is set; otherwise it stores the
 * value, writes it to the layer if Target finds one, and has the preview redrawn. Load goes the
 * other way, from layer to view_, and its caller must hold Updating. Activate, Cancel and Close
 * bracket a dialog session: Cancel needs the snapshot that Activate took and Close drops.
 */
#include "watermark/job/text_font_model.h"

#include "watermark/job/text_editor_model.h"
#include "watermark/layers/text_layer.h"

#include <QFontDatabase>
#include <algorithm>

// Must do no more than keep the reference: the text editor model builds this member in its own
// initialiser list, before its view_ exists, so calling into text here would reach a half-built
// object.
TTextFontModel::TTextFontModel(TTextEditorModel& text, QObject* parent) : QObject(parent), text_(text) {}

QStringList TTextFontModel::Families()
{
    // fontconfig's generic names stand for some installed face, not one of
    // their own.
    static const QStringList generic = {QStringLiteral("Sans Serif"), QStringLiteral("Serif"),
                                        QStringLiteral("Monospace"), QStringLiteral("Sans"),
                                        QStringLiteral("Mono"), QStringLiteral("System-ui")};
    QStringList families;
    for (QString f : QFontDatabase::families()) {
        // Private families belong to the system's own interface and are not meant to be offered to
        // users.
        if (QFontDatabase::isPrivateFamily(f))
            continue;
        // A family made by two foundries comes as "Name [Foundry]" twice;
        // the name alone finds it, and is what a layer stores.
        const qsizetype bracket = f.indexOf(QLatin1String(" ["));
        // Testing for more than 0 keeps a name that starts with the bracket part from being cut
        // down to nothing.
        if (bracket > 0 && f.endsWith(QLatin1Char(']')))
            f.truncate(bracket);
        // Generic names are matched without regard to case, duplicates exactly, so two spellings
        // that differ only in case both stay in the list.
        if (!generic.contains(f, Qt::CaseInsensitive) && !families.contains(f))
            families << f;
    }
    // Layers name "Arial" by default; where it is not installed under that
    // name fontconfig draws it with a metric-compatible face, so it is
    // offered as it stands.
    if (!families.contains(QStringLiteral("Arial"), Qt::CaseInsensitive))
        families << QStringLiteral("Arial");
    // Names equal but for case fall back to the exact comparison, which puts "Arial" before
    // "arial"; without it their order would be left open, as std::sort is not stable.
    std::sort(families.begin(), families.end(), [](const QString& a, const QString& b) {
        const int c = a.compare(b, Qt::CaseInsensitive);
        return c != 0 ? c < 0 : a < b;
    });
    return families;
}

// Suggestions only: SizeOf also takes sizes that are not listed, such as 37.
QStringList TTextFontModel::SizeItems()
{
    return {QStringLiteral("8"),  QStringLiteral("9"),  QStringLiteral("10"),  QStringLiteral("11"),
            QStringLiteral("12"), QStringLiteral("14"), QStringLiteral("16"),  QStringLiteral("18"),
            QStringLiteral("20"), QStringLiteral("22"), QStringLiteral("24"),  QStringLiteral("28"),
            QStringLiteral("36"), QStringLiteral("48"), QStringLiteral("72"),  QStringLiteral("96"),
            QStringLiteral("128"), QStringLiteral("160"), QStringLiteral("200")};
}

bool TTextFontModel::SizeKeyAccepted(QChar c)
{
    // Compares against the ASCII digits, so a minus sign, a space and the digits of other scripts
    // are refused. Text that arrives without key presses is left to SizeOf.
    return c >= QChar(u'0') && c <= QChar(u'9');
}

int TTextFontModel::SizeOf(const QString& text, int fallback)
{
    bool ok = false;
    const int n = text.trimmed().toInt(&ok);
    // toInt also fails on empty text and on numbers too big for an int, so those take the
    // fallback, as "-5" does. "0" is a number and becomes 1; "12000" becomes 9999.
    if (!ok || n < 0)
        return fallback;
    // A cell of no pixels draws nothing; past four digits the box takes no
    // more, but a stored or pasted text may hold them.
    return std::clamp(n, 1, 9999);
}

QString TTextFontModel::Symbol(int button)
{
    switch (button) {
    case 0:
        return QStringLiteral("©");
    case 1:
        return QStringLiteral("®");
    default:
        return QStringLiteral("™");
    }
}

// The setters have already returned when Updating is set, so for them null means that no text
// layer is selected.
TMyTEXT_LAYER* TTextFontModel::Target() const
{
    if (text_.Updating())
        return nullptr;
    TTextLayer* layer = text_.Selected();
    return layer ? &layer->Settings : nullptr;
}

// Pass true for edits after which the automatic size needs fresh ratios. RefreshAutoSize redraws
// by itself, so the two branches exclude each other.
void TTextFontModel::Finish(bool refreshAutoSize)
{
    if (refreshAutoSize)
        text_.RefreshAutoSize();
    else
        text_.Redraw();
}

void TTextFontModel::SetBold(bool down)
{
    if (text_.Updating())
        return;
    // The view takes the value before the layer is looked up, so the dialog keeps it even when no
    // text layer is selected.
    view_.Bold = down;
    if (TMyTEXT_LAYER* s = Target()) {
        s->Bold = down;
        Finish(false);
    }
}

void TTextFontModel::SetItalic(bool down)
{
    if (text_.Updating())
        return;
    view_.Italic = down;
    if (TMyTEXT_LAYER* s = Target()) {
        s->Italic = down;
        Finish(false);
    }
}

void TTextFontModel::SetAlign(int align)
{
    if (text_.Updating())
        return;
    view_.Align = std::clamp(align, 0, 2);
    emit viewChanged(); // one button of the group down
    if (TMyTEXT_LAYER* s = Target()) {
        // All three flags come from the one clamped number, so exactly one is true; an align of 5
        // is held to 2 and sets only AlignRight.
        s->AlignLeft = view_.Align == 0;
        s->AlignCenter = view_.Align == 1;
        s->AlignRight = view_.Align == 2;
        Finish(false);
    }
}

void TTextFontModel::AddSymbol(int button)
{
    // The memo's own change handler stores the text.
    text_.AppendToMemo(Symbol(button));
}

void TTextFontModel::SetFontName(const QString& name)
{
    // An empty name is dropped before it reaches the view, so dialog and layer both keep the last
    // family.
    if (text_.Updating() || name.isEmpty())
        return;
    view_.FontName = name;
    if (TMyTEXT_LAYER* s = Target()) {
        s->FontName = name;
        Finish(true);
    }
}

void TTextFontModel::SetFontSizeText(const QString& text)
{
    if (text_.Updating())
        return;
    // The view keeps the text as typed while the layer gets a number: an emptied box stays empty
    // and the layer is set to 20.
    view_.FontSizeText = text;
    if (TMyTEXT_LAYER* s = Target()) {
        s->FontSize = SizeOf(text, 20);
        Finish(true);
    }
}

void TTextFontModel::SetSpacing(int charSpacing, int lineSpacing)
{
    if (text_.Updating())
        return;
    // Character spacing stops at 0, but line spacing may be negative: -5 for both stores 0 and -5.
    view_.CharSpacing = std::clamp(charSpacing, 0, SpacingMax);
    view_.LineSpacing = std::clamp(lineSpacing, -LineSpacingMax, LineSpacingMax);
    if (TMyTEXT_LAYER* s = Target()) {
        s->LineSpacing = view_.LineSpacing;
        s->CharSpacing = view_.CharSpacing;
        Finish(true);
    }
}

void TTextFontModel::SetScale(int w, int h)
{
    if (text_.Updating())
        return;
    // Held to at least 1, so a scale of 0 never reaches the layer from here.
    view_.ScaleW = std::clamp(w, 1, ScaleMax);
    view_.ScaleH = std::clamp(h, 1, ScaleMax);
    if (TMyTEXT_LAYER* s = Target()) {
        s->ScaleW = view_.ScaleW;
        s->ScaleH = view_.ScaleH;
        Finish(true);
    }
}

void TTextFontModel::SetShadowOffset(int offset)
{
    if (text_.Updating())
        return;
    // Negative offsets are allowed. This is the one shadow setter that also refreshes the
    // automatic size.
    view_.ShadowOffset = std::clamp(offset, -OffsetMax, OffsetMax);
    if (TMyTEXT_LAYER* s = Target()) {
        s->ShadowOffset = view_.ShadowOffset;
        Finish(true);
    }
}

void TTextFontModel::SetShadowOn(bool on)
{
    if (text_.Updating())
        return;
    view_.ShadowOn = on;
    if (TMyTEXT_LAYER* s = Target()) {
        s->ShadowOn = on;
        Finish(false);
    }
}

void TTextFontModel::SetStrokeWidth(int width)
{
    if (text_.Updating())
        return;
    // A width of 0 becomes 1; the outline is switched off through StrokeOn, not through its width.
    view_.StrokeWidth = std::clamp(width, 1, StrokeMax);
    if (TMyTEXT_LAYER* s = Target()) {
        s->StrokeWidth = view_.StrokeWidth;
        Finish(false);
    }
}

void TTextFontModel::SetStrokeFill(bool on)
{
    if (text_.Updating())
        return;
    view_.StrokeFill = on;
    if (TMyTEXT_LAYER* s = Target()) {
        s->StrokeFill = on;
        Finish(false);
    }
}

void TTextFontModel::SetStrokeOn(bool on)
{
    if (text_.Updating())
        return;
    // Outlined text cannot also be set along the arc.
    if (on && view_.ArcOn)
        SetArcOn(false);
    view_.StrokeOn = on;
    emit viewChanged();
    if (TMyTEXT_LAYER* s = Target()) {
        s->StrokeOn = on;
        Finish(false);
    }
}

void TTextFontModel::SetArcOn(bool on)
{
    if (text_.Updating())
        return;
    // The mirror of the check in SetStrokeOn; a change to the exclusion has to be made in both.
    if (on && view_.StrokeOn)
        SetStrokeOn(false);
    view_.ArcOn = on;
    emit viewChanged();
    if (TMyTEXT_LAYER* s = Target()) {
        s->ArcOn = on;
        Finish(false);
    }
}

void TTextFontModel::SetArc(int box1, int box2, int box3, int box4)
{
    if (text_.Updating())
        return;
    view_.ArcBox[0] = std::clamp(box1, 1, RadiusMax);
    view_.ArcBox[1] = std::clamp(box2, 1, RadiusMax);
    view_.ArcBox[2] = std::clamp(box3, -AngleMax, AngleMax);
    view_.ArcBox[3] = std::clamp(box4, -AngleMax, AngleMax);
    if (TMyTEXT_LAYER* s = Target()) {
        s->ArcRadiusX = view_.ArcBox[0];
        s->ArcRadiusY = view_.ArcBox[1];
        // The layer counts angles the other way round from 180: boxes 0, 90 and 359 are stored as
        // 180, 90 and -179. Load and Cancel use the same formula, so the three must change
        // together.
        s->ArcStart = 180 - view_.ArcBox[2];
        s->ArcEnd = 180 - view_.ArcBox[3];
        Finish(false);
    }
}

void TTextFontModel::SetColor(TFontSwatch swatch, TColor color)
{
    if (text_.Updating())
        return;
    // May be null: the swatch in view_ takes the colour either way, and the signal and the redraw
    // below follow in both cases.
    TMyTEXT_LAYER* s = Target();
    switch (swatch) {
    case TFontSwatch::Text:
        view_.TextColor = color;
        if (s)
            s->TextColor = color;
        break;
    case TFontSwatch::Shadow:
        view_.ShadowColor = color;
        if (s)
            s->ShadowColor = color;
        break;
    case TFontSwatch::StrokeFill:
        view_.StrokeFillColor = color;
        if (s)
            s->StrokeFillColor = color;
        break;
    }
    emit viewChanged();
    text_.Redraw();
}

void TTextFontModel::Activate()
{
    // Copies the values, so later edits do not reach the snapshot, and a second Activate replaces
    // it. It names no layer: the selection must stay the same until Cancel for the values to
    // return where they came from.
    snapshot_ = TSnapshot{view_, text_.View().Memo};
}

void TTextFontModel::Close()
{
    snapshot_.reset();
}

void TTextFontModel::Cancel()
{
    // Nothing to put back before Activate or after Close. Cancel itself leaves the snapshot in
    // place, so Close is still needed to drop it.
    if (!snapshot_)
        return;
    TTextLayer* layer = text_.Selected();
    if (!layer)
        return;
    // The controls first, with their handlers muted, then the layer from them.
    TEditorState& flags = text_.Editor().Flags();
    // While this is set SetMemo changes only the panel's memo; the layer's lines are written
    // directly further down.
    flags.Updating = true;
    view_ = snapshot_->View;
    text_.SetMemo(snapshot_->Memo);
    // Has to be down again before RefreshAutoSize at the end, because SetAutoSize finds no target
    // while it is set and would leave the ratios untouched.
    flags.Updating = false;

    const QStringList lines = TTextEditorModel::MemoLines(snapshot_->Memo);
    // As in SetMemo, an empty memo never empties the layer; it then keeps its present lines.
    if (!lines.isEmpty())
        layer->Lines = lines;
    TMyTEXT_LAYER& s = layer->Settings;
    s.Bold = view_.Bold;
    s.Italic = view_.Italic;
    s.FontName = view_.FontName;
    // The same fallback of 20 as in SetFontSizeText, so a cancelled edit gives the layer the size
    // that this text gave it before.
    s.FontSize = SizeOf(view_.FontSizeText, 20);
    s.TextColor = view_.TextColor;
    s.LineSpacing = view_.LineSpacing;
    s.CharSpacing = view_.CharSpacing;
    s.AlignLeft = view_.Align == 0;
    s.AlignCenter = view_.Align == 1;
    s.AlignRight = view_.Align == 2;
    s.ScaleW = view_.ScaleW;
    s.ScaleH = view_.ScaleH;
    s.ShadowOn = view_.ShadowOn;
    s.ShadowOffset = view_.ShadowOffset;
    s.ShadowColor = view_.ShadowColor;
    s.StrokeWidth = view_.StrokeWidth;
    s.StrokeFill = view_.StrokeFill;
    s.StrokeFillColor = view_.StrokeFillColor;
    s.StrokeOn = view_.StrokeOn;
    s.ArcOn = view_.ArcOn;
    s.ArcRadiusX = view_.ArcBox[0];
    s.ArcRadiusY = view_.ArcBox[1];
    s.ArcStart = 180 - view_.ArcBox[2];
    s.ArcEnd = 180 - view_.ArcBox[3];
    // The list shows each layer's first line, which may just have changed back.
    emit text_.Editor().listChanged();
    emit text_.viewChanged();
    emit viewChanged();
    // With the automatic size on, the text is drawn from the ratios, which
    // still hold the cancelled size and spacing until they are taken again.
    text_.RefreshAutoSize();
}

// Fills view_ directly instead of through the setters, which would return at once under the
// Updating flag that the caller holds.
void TTextFontModel::Load(const TMyTEXT_LAYER& s)
{
    view_.Bold = s.Bold;
    view_.Italic = s.Italic;
    // Three flags become one number: right wins over centre, and a layer with neither counts as
    // left.
    view_.Align = s.AlignRight ? 2 : s.AlignCenter ? 1 : 0;
    view_.FontName = s.FontName;
    view_.FontSizeText = QString::number(s.FontSize);
    view_.TextColor = s.TextColor;
    // The clamps here and below affect only what the dialog shows; the layer is const and keeps
    // its stored values.
    view_.LineSpacing = std::clamp(s.LineSpacing, -LineSpacingMax, LineSpacingMax);
    view_.CharSpacing = std::clamp(s.CharSpacing, 0, SpacingMax);
    view_.ScaleW = std::clamp(s.ScaleW, 1, ScaleMax);
    view_.ScaleH = std::clamp(s.ScaleH, 1, ScaleMax);
    view_.ShadowOn = s.ShadowOn;
    view_.ShadowOffset = std::clamp(s.ShadowOffset, -OffsetMax, OffsetMax);
    view_.ShadowColor = s.ShadowColor;
    view_.StrokeWidth = std::clamp(s.StrokeWidth, 1, StrokeMax);
    view_.StrokeFill = s.StrokeFill;
    view_.StrokeFillColor = s.StrokeFillColor;
    view_.StrokeOn = s.StrokeOn;
    view_.ArcOn = s.ArcOn;
    view_.ArcBox[0] = std::clamp(s.ArcRadiusX, 1, RadiusMax);
    view_.ArcBox[1] = std::clamp(s.ArcRadiusY, 1, RadiusMax);
    // Undoes the formula of SetArc: a stored 180 shows as 0 and -179 as 359. A stored -300 would
    // give 480 and is shown as 359.
    view_.ArcBox[2] = std::clamp(180 - s.ArcStart, -AngleMax, AngleMax);
    view_.ArcBox[3] = std::clamp(180 - s.ArcEnd, -AngleMax, AngleMax);
    // Sent while the caller still holds Updating, so a control that reports its new value straight
    // back meets a muted setter.
    emit viewChanged();
}
