#pragma once
// TImageEditorModel: the rules of the picture editor's own panel, without
// widgets: the pending picture (loaded at the first opening from the
// built-in badge or Setup.ini "logo", after browsing from the library's
// choice), the 120 × 120 thumbnail, adding a picture layer, giving the
// library's choice to the selected layer, the size knobs WIDTH_JD and
// HEIGHT_JD with SIZE_LOCK, the blend mode, "Keep looping.", automatic
// sizing and the nine position presets. The common frame's rules (knobs,
// list, player, keys) are the editor model's; this model follows its
// selection and writes into the selected picture layer and its current key.
//
// A picture that cannot be used (missing, empty, not a picture, damaged,
// enormous) is reported through tips() and changes nothing.
//
// Owns nothing but its view; the editor model and the document are the
// frame's and the main window's. Thread: interface thread.
#include "watermark/job/editor_model.h"

#include <QImage>
#include <QObject>
#include <QPointF>
#include <QRect>

class TImageLayer;

struct TImageEditorView {
    int WidthKnob = 690;          // WIDTH_JD left (669 … 711 is 0 … 200 %)
    int HeightKnob = 690;         // HEIGHT_JD left
    int WidthLabel = 100;         // Label15
    int HeightLabel = 100;        // Label18
    bool SizeLock = true;         // SIZE_LOCK down
    int BlendMode = 0;            // Effect_box item
    bool KeepLooping = true;      // KEEPLOOP checked
    bool KeepLoopEnabled = false; // KEEPLOOP enabled: the pending picture is animated
    bool AutoSize = false;        // AutoSizeCheck
    bool HeightEnabled = true;    // HEIGHT_JD (disabled while AutoSizeCheck is checked)
    bool operator==(const TImageEditorView&) const = default;
};

class TImageEditorModel : public QObject {
    Q_OBJECT
public:
    static constexpr int SizeKnobLow = 668;  // open range of the size knobs' left
    static constexpr int SizeKnobHigh = 712;
    static constexpr int ThumbSide = 120;    // PaintBox1

    // Takes the pending picture from the document, loading it first when
    // this is the program's first picture editor.
    explicit TImageEditorModel(TEditorModel& editor, QObject* parent = nullptr);

    const TImageEditorView& View() const { return view_; }
    TPendingPicture& Pending() { return editor_.Document().Pending; }
    // The picture the thumbnail shows: the pending picture, or the picture
    // of the picture layer selected last.
    const QImage& Thumbnail() const { return editor_.Document().Pending.PendingImage; }
    // Where a picture of that size is drawn in the box (kept proportions,
    // centred).
    static QRect ThumbnailRect(QSize picture, QSize box = QSize(ThumbSide, ThumbSide));

    // Loads the pending picture from path. False, with a message through
    // tips() (unless quiet) and nothing changed, when the picture cannot be
    // used; on success "logo" is written into Setup.ini.
    bool LoadPending(const QString& path, bool quiet = false);
    // ADD_TEXT_BUTTON: a new picture layer from PendingImagePath.
    void AddLayer();
    // After the library closed (Ok or Cancel): the pending path it leaves is
    // loaded and given to the selected picture layer. previousPath is the
    // path before the library opened; it is restored when the new one cannot
    // be used.
    void Browsed(const QString& previousPath);

    // WIDTH_JD (height false) and HEIGHT_JD: pressed, moved (screen x),
    // released; KnobAt is a drag to an absolute left.
    void SizeKnobDown(int screenX);
    void SizeKnobMove(bool height, int screenX);
    void SizeKnobUp();
    void SizeKnobAt(bool height, int left);
    void SetSizeLock(bool down);
    void SetAutoSize(bool checked);
    void SetBlendMode(int mode);
    void SetKeepLooping(bool checked);
    // YCLButton1 … YCLButton9.
    void Preset(int n);
    // IMAGE_x and IMAGE_y of preset n (1 … 9) for a picture drawn at `drawn`
    // on a frame of `frame`.
    static QPointF PresetPosition(int n, QSize frame, QSize drawn);

    // Follows the editor's selection and key loads (called on its
    // viewChanged; public for the panel's first showing).
    void Follow();

signals:
    void viewChanged();
    void thumbnailChanged();
    void tips(const QString& text);

private:
    TImageLayer* SelectedImage() const;
    void LoadLayer(const TImageLayer& layer);
    void ShowPercent(int widthPct, int heightPct);
    static int KnobPercent(int left);
    static int PercentKnob(int pct);
    void StartUp();

    TEditorModel& editor_;
    TImageEditorView view_;
    const TLayer* followed_ = nullptr; // the selected layer last loaded
    int followedRow_ = -1;
};
