#pragma once
// TEffectBlock: the effect fields of one queued file of quorvane. The queue
// entry record (TTree) carries one block; the converter's effect dialog writes
// it, the main window's tree sets EffectOn, and the conversion's per-frame
// hook hands it to ApplyEffects, which may write EffectRect.
//
// Plain record; the owner of the queue entry owns it. It is read and written
// without a lock: the dialog that changes it is modal and never open during a
// conversion.
#include <cstdint>

struct TEffectRect {
    int32_t left = 0;
    int32_t top = 0;
    int32_t right = 0;   // exclusive
    int32_t bottom = 0;  // exclusive

    bool operator==(const TEffectRect&) const = default;
};

struct TEffectBlock {
    bool EffectOn = false;          // the pass runs for this file
    bool EffectWholeFrame = false;  // the region is the whole picture of every frame
    double EffectScaleX = 0.0;      // source pixels per displayed pixel in the dialog
    double EffectScaleY = 0.0;
    TEffectRect EffectRect;         // region in source pixels
    TEffectRect EffectBand;         // the dialog's selection frame in display coordinates
    int32_t Brightness = 0;         // -255 … 255
    int32_t Mosaic = 0;             // 0 … 30 block size
    int32_t Contrast = 0;           // -255 … 255
    int32_t Saturation = 0;         // -255 … 255, applied as amount Saturation + 256
    int32_t Blur = 0;               // 0 … 10 passes
    int32_t Sharpen = 0;            // 0 … 10 sampling distance
    int32_t Emboss = 0;             // 0 … 10 sampling distance
    int32_t Noise = 0;              // 0 … 255 noise width
    int32_t OldFilm = 0;            // 0 … 30 strength
    int32_t Red = 0;                // -255 … 255 brightness curve on one channel
    int32_t Green = 0;
    int32_t Blue = 0;

    bool operator==(const TEffectBlock&) const = default;
};
