#pragma once
// TCropPresenter: the crop dialog ("Crop") without its widgets. The left
// view shows the picture fitted and centred (the picture rectangle P) with a
// selection frame in view coordinates; the edges in source pixels are
// computed from the frame (sx, sy = source pixels per shown pixel) or typed,
// a typed edge being kept 10 pixels from its opposite one (pushed back to
// 20) and standing as typed until the frame is moved; the right view shows the kept part of the full-size picture. OK
// stores the scales, the edges and the frame in the entry's record.
//
// Owns its pictures; the document and entry outlive a session. Thread:
// interface thread.
#include "converter/quorvane_document.h"

#include <QImage>
#include <QObject>
#include <QPersistentModelIndex>
#include <QRect>
#include <QRectF>
#include <QSize>

struct TCropView {
    QRectF Frame;          // the selection frame on the left view
    int Left = 0;          // edit1 … edit4, source pixels
    int Right = 0;
    int Top = 0;
    int Bottom = 0;
    int MaxWidth = 0;      // the boxes' limits: the source's size
    int MaxHeight = 0;
    int Width = 0;         // edit_x, edit_y: the kept size
    int Height = 0;
    QImage Kept;           // shown in the right view
};

class TCropPresenter : public QObject {
    Q_OBJECT
public:
    // viewSize: the left view's size, in which P is the fitted picture.
    explicit TCropPresenter(QuorvaneDocument& doc, QSize viewSize = QSize(280, 209), QObject* parent = nullptr);

    const TCropView& View() const { return view_; }
    const QImage& Picture() const { return picture_; }
    // P as left, top, right, bottom (right and bottom exclusive).
    QRect PictureRect() const { return p_; }
    double ScaleX() const { return sx_; }
    double ScaleY() const { return sy_; }

    // Starts a session on entry with the file's first picture: P and the
    // scales, the frame from the record (the whole picture when it was never
    // cropped), the limits, and a first refresh. False for a null picture.
    bool Activate(const QModelIndex& entry, const QImage& first);
    // A new picture of the playing preview (same size).
    void SetPicture(const QImage& picture);
    // The user moved or resized the frame.
    void SetFrame(const QRectF& frame);
    // Typed edges, in source pixels (kept in 0 … the picture's size).
    void TypeLeft(int value);
    void TypeRight(int value);
    void TypeTop(int value);
    void TypeBottom(int value);
    // "Default": the whole picture.
    void Default();
    // OK: the record takes the scales, the last computed edges (CropRect),
    // the boxes (CropEdges) and the rounded frame (CropBand). The kept size
    // decides whether the main window switches the crop on.
    void Accept();

signals:
    void viewChanged();

private:
    void Refresh();
    void ClampFrame();
    void SetFrameFromEdges();
    TTree& Entry();

    QuorvaneDocument& doc_;
    QSize viewSize_;
    QPersistentModelIndex entry_;
    QImage picture_;
    QRect p_;
    double sx_ = 1;
    double sy_ = 1;
    TCropView view_;
    TCropEdges last_;  // the edges of the last refresh
    bool edgesTyped_ = false;  // the edges were typed since the frame last moved
};
