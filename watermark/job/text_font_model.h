#pragma once
// TTextFontModel: the rules of the text editor's font dialog
// (`TTEXT_setup_Form`, "Font") without widgets: bold, italic, the
// alignment group, the symbol buttons, the font family and size box, the
// three colour swatches, spacing, glyph scales, shadow, stroke and arc
// ("Distorted Text") with stroke and arc excluding each other, and the
// snapshot that Cancel puts back.
//
// Every change writes straight into the selected text layer, then refreshes
// the automatic size where the dialog says so and redraws the preview. With
// no text layer selected only the dialog's own values change; they are used
// for the next layer added.
//
// Owned by the text editor model (text_editor_model.h), which it calls for
// the selected layer, the memo, the automatic size and the redraw.
// Thread: interface thread.
#include "watermark/layers/layer_types.h"

#include <QObject>
#include <QString>
#include <QStringList>
#include <optional>

struct TMyTEXT_LAYER;
class TTextEditorModel;

// The values of the dialog's controls.
struct TTextFontView {
    bool Bold = false;                     // checkbox16
    bool Italic = false;                   // CheckBox9
    int Align = 0;                         // SpeedButton5 / 6 / 7 down: 0 left, 1 centre, 2 right
    QString FontName = QStringLiteral("Arial"); // font_list1
    QString FontSizeText = QStringLiteral("18");  // fontsizeBox
    TColor TextColor = clRed;              // Shape12
    int CharSpacing = 0;                   // bsSkinSpinEdit1
    int LineSpacing = 10;                  // LabeledEdit1
    int ScaleW = 100;                      // Scale_w
    int ScaleH = 100;                      // Scale_h
    bool ShadowOn = false;                 // CheckBox14 (group Shadow)
    int ShadowOffset = 2;                  // edit2
    TColor ShadowColor = clBlack;          // Shape43
    bool StrokeOn = false;                 // TEXTStroke
    int StrokeWidth = 1;                   // bsSkinSpinEdit2
    bool StrokeFill = false;               // CheckBox2
    TColor StrokeFillColor = clYellow;     // Shape1
    bool ArcOn = false;                    // TEXT3D
    int ArcBox[4] = {100, 100, 0, 359};    // circle_box1 … circle_box4
    bool operator==(const TTextFontView&) const = default;
};

enum class TFontSwatch { Text, Shadow, StrokeFill };

class TTextFontModel : public QObject {
    Q_OBJECT
public:
    // Ranges of the boxes; values outside are held to them.
    static constexpr int SpacingMax = 10000;     // bsSkinSpinEdit1 0 … 10 000
    static constexpr int LineSpacingMax = 10000; // LabeledEdit1 ±10 000
    static constexpr int ScaleMax = 500;         // Scale_w, Scale_h 1 … 500
    static constexpr int OffsetMax = 10000;      // edit2 ±10 000
    static constexpr int StrokeMax = 10000;      // bsSkinSpinEdit2 1 … 10 000
    static constexpr int RadiusMax = 10000;      // circle_box1, 2: 1 … 10 000
    static constexpr int AngleMax = 359;         // circle_box3, 4: ±359
    static constexpr int SizeDigits = 4;         // fontsizeBox takes up to 9999

    explicit TTextFontModel(TTextEditorModel& text, QObject* parent = nullptr);

    const TTextFontView& View() const { return view_; }

    // The installed font families, sorted without regard to case, "Arial"
    // among them (fontconfig gives a metric-compatible face for it).
    static QStringList Families();
    // The items of fontsizeBox.
    static QStringList SizeItems();
    // Whether fontsizeBox keeps a typed character: the digits only.
    static bool SizeKeyAccepted(QChar c);
    // The size box's text as a number, `fallback` when it is not one.
    static int SizeOf(const QString& text, int fallback);
    // The symbols of SpeedButton8, SpeedButton1, SpeedButton2.
    static QString Symbol(int button);

    // The handlers. Each returns at once while Updating is set; the layer
    // changes only when a text layer is selected.
    void SetBold(bool down);
    void SetItalic(bool down);
    void SetAlign(int align);
    void AddSymbol(int button);           // appended to the memo
    void SetFontName(const QString& name);
    void SetFontSizeText(const QString& text);
    void SetSpacing(int charSpacing, int lineSpacing);
    void SetScale(int w, int h);
    void SetShadowOffset(int offset);
    void SetShadowOn(bool on);
    void SetStrokeWidth(int width);
    void SetStrokeFill(bool on);
    void SetStrokeOn(bool on);            // unchecks the arc
    void SetArcOn(bool on);               // unchecks the stroke
    void SetArc(int box1, int box2, int box3, int box4);
    // A colour chosen in the colour dialog for a swatch (also without a
    // selected layer: the swatch keeps it for the next layer).
    void SetColor(TFontSwatch swatch, TColor color);

    // The dialog opens (snapshot for Cancel), is cancelled (the snapshot put
    // back into the controls and the layer), or closes (snapshot dropped).
    void Activate();
    void Cancel();
    void Close();
    bool HasSnapshot() const { return snapshot_.has_value(); }

    // Row draw: the controls show the layer's values (Updating is set by
    // the caller).
    void Load(const TMyTEXT_LAYER& s);

signals:
    void viewChanged();

private:
    // The selected text layer's settings when a handler may act, else null.
    TMyTEXT_LAYER* Target() const;
    void Finish(bool refreshAutoSize);

    TTextEditorModel& text_;
    TTextFontView view_;
    struct TSnapshot {
        TTextFontView View;
        QString Memo;
    };
    std::optional<TSnapshot> snapshot_;
};
