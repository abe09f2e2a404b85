#pragma once
// TTextEditorModel: the rules of the text editor's own panel without
// widgets: the memo (`Memo1`), adding a text layer with the new-layer
// values (random position), the nine position presets, scrolling with the
// one-time notice ("ScrollTip" in "Setup.ini"), the automatic size, and
// loading the selected text layer into the panel and the font dialog. The
// common frame (editor_model.h) keeps the knobs, the position edits, the
// keys and the list; edits of values that keys carry go through it, so they
// land in the current key.
//
// Owns the font dialog's model; the editor model is the frame's.
// Thread: interface thread.
#include "watermark/job/editor_model.h"
#include "watermark/job/text_font_model.h"

#include <QObject>
#include <QString>
#include <QStringList>

class TTextLayer;

// The values of the panel's own controls.
struct TTextPanelView {
    QString Memo = QStringLiteral("NEW TEXT WATERMARK"); // Memo1's text
    bool ScrollOn = false;       // CheckBox14 "Enable Scrolling"
    int ScrollLength = 200;      // bsSkinSpinEdit1, 1 … 10 000
    int ScrollDirection = 0;     // SCROLL_HVBox: 0 horizontal, 1 vertical
    int ScrollSpeed = 50;        // bsSkinSpinEdit2, 1 … 100
    bool ScrollLoop = false;     // CheckBox3
    bool ScrollFadeA = false;    // checkbox1: the far end fades out
    bool ScrollFadeB = false;    // checkbox2: the near end fades in
    bool AutoSize = false;       // AutoSizeCheck
    bool operator==(const TTextPanelView&) const = default;
};

class TTextEditorModel : public QObject {
    Q_OBJECT
public:
    static constexpr int ScrollLengthMax = 10000;
    static constexpr int ScrollSpeedMax = 100;
    // The notice shown the first time scrolling is switched on.
    static const QString ScrollTip;

    explicit TTextEditorModel(TEditorModel& editor, QObject* parent = nullptr);

    TEditorModel& Editor() { return editor_; }
    TTextFontModel& Font() { return font_; }
    const TTextPanelView& View() const { return view_; }
    bool Updating() const { return editor_.Flags().Updating; }

    // The selected layer when it is a text layer, else null.
    TTextLayer* Selected() const;

    // The memo's text as lines: a final line break ends the last line
    // rather than starting an empty one, and an empty memo has no lines.
    static QStringList MemoLines(const QString& text);

    // ADD_TEXT_BUTTON: a text layer with the memo's lines, the font dialog's
    // values and the new-layer values, on top of the stack and selected.
    void AddLayer();
    // Memo1 OnChange: with at least one line the selected layer takes them.
    void SetMemo(const QString& text);
    // Puts text at the end of the memo (the symbol buttons).
    void AppendToMemo(const QString& text);

    void SetScrollOn(bool on);
    void SetScrollLength(int length);
    void SetScrollDirection(int direction);
    void SetScrollSpeed(int speed);
    void SetScrollLoop(bool on);
    void SetScrollFadeA(bool on);
    void SetScrollFadeB(bool on);
    // AutoSizeCheck: the ratios of font size and line spacing to the frame.
    void SetAutoSize(bool on);
    // After a font, size, spacing, scale or shadow-offset change: fresh
    // ratios when the automatic size is on; then a redraw.
    void RefreshAutoSize();
    // YCLButton1 … YCLButton9: the block placed in a 3 × 3 grid (1 top left,
    // 5 centre, 9 bottom right) through the position edits.
    void Preset(int button);

    // The preview shows the layers' new values.
    void Redraw();

signals:
    void viewChanged();
    // A message for the user (the scrolling notice).
    void notice(const QString& text);

private:
    // Row draw: the panel and the font dialog show the selected text layer.
    void LoadSelected();
    // Shows the scrolling notice unless "ScrollTip" says it was shown.
    void CheckScrollTip();
    // The selected text layer's settings when a handler may act.
    TMyTEXT_LAYER* Target() const;

    TEditorModel& editor_;
    TTextFontModel font_;
    TTextPanelView view_;
};
