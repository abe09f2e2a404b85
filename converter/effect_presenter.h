#pragma once
// TEffectPresenter: the effect dialog ("Effect") without its widgets. It
// keeps one queue entry's effect block while the dialog is open: the twelve
// values (each a slider with a number box and "Restore"), and the effect
// region chosen with a selection frame on the left view, where the picture
// is fitted and centred (the picture rectangle P; sx, sy = source pixels per
// shown pixel). Every refresh stores the rounded frame in the entry's
// EffectBand and, once activated, whether the region is the whole picture in
// EffectWholeFrame; OK stores the scales, the region and the values; Cancel
// puts back the whole block as it was at activation.
//
// The pixels are not its business: every change is announced with the block
// the preview should apply (blockChanged), which the dialog hands to its
// preview worker.
//
// Owns nothing; the document and the entry outlive a session (Activate …
// Accept or Cancel). Thread: interface thread.
#include "converter/quorvane_document.h"

#include <QObject>
#include <QPersistentModelIndex>
#include <QRect>
#include <QRectF>
#include <QSize>
#include <QString>
#include <array>

// One tab of the dialog: caption, the slider's and number box's names, the
// slider's range and the field of the block it writes.
struct TEffectTab {
    const char* Caption;
    const char* Slider;
    const char* Edit;
    int Minimum;
    int Maximum;
    int32_t TEffectBlock::*Field;
};

class TEffectPresenter : public QObject {
    Q_OBJECT
public:
    static constexpr int kTabs = 12;
    // The tabs in display order.
    static const std::array<TEffectTab, kTabs>& Tabs();
    // What a number box accepts, whatever its tab; the slider then takes
    // the value limited to its own range.
    static constexpr int kTypedMinimum = -255;
    static constexpr int kTypedMaximum = 255;

    // viewSize: the left view's size, in which P is the fitted picture.
    explicit TEffectPresenter(QuorvaneDocument& doc, QSize viewSize = QSize(280, 209), QObject* parent = nullptr);

    // Starts a session on entry for pictures of sourceSize: P and the
    // scales, the frame from the record's EffectBand (around the whole
    // picture when the record has no region), the sliders from the record,
    // and a copy of the block for Cancel. False for an empty size.
    bool Activate(const QModelIndex& entry, QSize sourceSize);
    bool Active() const { return active_; }

    // P for pictures of sourceSize in a view of viewSize: fitted with the
    // aspect kept, centred.
    static QRect FitPicture(QSize sourceSize, QSize viewSize);
    QRect PictureRect() const { return p_; }
    QSize SourceSize() const { return source_; }
    double ScaleX() const { return sx_; }
    double ScaleY() const { return sy_; }
    QRectF Frame() const { return frame_; }
    // The region of the last refresh, in source pixels.
    TEffectRect Region() const { return region_; }
    int Value(int tab) const { return values_.at(tab); }

    // A slider moved: the value, limited to the tab's range.
    void SetValue(int tab, int value);
    // A tab's "Restore": its slider to 0.
    void RestoreValue(int tab);
    // "Default": every slider to 0.
    void Default();
    // The user moved or resized the frame (view coordinates); it is kept on
    // the picture.
    void SetFrame(const QRectF& frame);
    // "Restore" under the left view: the frame around the whole picture.
    void RestoreFrame();

    // OK: the record takes the scales, the region and the twelve values.
    void Accept();
    // Cancel: the record's effect block as it was at Activate.
    void Cancel();

    // The block the preview applies: the values, the region, never
    // EffectWholeFrame (the region already is the picture's).
    TEffectBlock PreviewBlock() const;

signals:
    void viewChanged();
    // The preview should apply block from now on; rebuildLines: the old-film
    // value changed, so the scratch lines are made anew for the region's
    // width first.
    void blockChanged(const TEffectBlock& block, bool rebuildLines);

private:
    void Refresh(bool rebuildLines = false);
    void ClampFrame();
    TTree& Entry();

    QuorvaneDocument& doc_;
    QSize viewSize_;
    QPersistentModelIndex entry_;
    QSize source_;
    QRect p_;
    double sx_ = 1;
    double sy_ = 1;
    QRectF frame_;
    TEffectRect region_;
    std::array<int, kTabs> values_{};
    TEffectBlock saved_;  // the record's block at Activate
    bool active_ = false;
};
