#pragma once
// TOutputChoices: the output settings of the run dialog, one index per combo
// box, with the items each combo offers. The first item of every combo but
// the format means "leave it to the engine or keep the source's value".
// The choices live in the dialog for the whole program run; they are not
// stored.
//
// Plain values; the item lists are constant. Any thread.
#include <QStringList>

struct TOutputChoices {
    int Format = 0;          // ComboBox_format: "AVI ..."
    int FrameSize = 0;       // cboFrameSize: "Keep Original"
    int VideoBitrate = 0;    // VideoBitrate: "Keep Original"
    int VideoEncoder = 0;    // Video_Encoder: "Auto"
    int FrameRate = 6;       // grpFrameRate: "29.97"
    int Aspect = 0;          // grpAspectRatio: "Auto"
    int Norm = 0;            // Norm (hidden): "Auto"; always replaced by the disc rules
    int AudioChannels = 2;   // grpAudioChannels: "Stereo"
    int AudioBitrate = 6;    // AudioBitrate: "128"
    int AudioEncoder = 0;    // Audio_Encoder: "Auto"
    int SampleRate = 5;      // Audio_SampleRate: "48000"
    int Volume = 0;          // AudioVolume: "Keep Original"

    bool operator==(const TOutputChoices&) const = default;
};

// The items of each combo, in list order.
const QStringList& FormatItems();
const QStringList& FrameSizeItems();
const QStringList& VideoBitrateItems();
const QStringList& VideoEncoderItems();
const QStringList& FrameRateItems();
const QStringList& AspectItems();
const QStringList& NormItems();
const QStringList& AudioChannelItems();
const QStringList& AudioBitrateItems();
const QStringList& AudioEncoderItems();
const QStringList& SampleRateItems();
const QStringList& VolumeItems();
