#pragma once
// TFormat: one output profile of the catalogue ("format.dat") or of the
// user's saved profiles ("User.ini"). Besides the default settings it holds
// the choices the settings panel offers for each of them, as the
// comma-separated texts of the catalogue.
//
// Plain record, owned by ProfileCatalogue; copy it freely on any thread.
#include <QString>
#include <cstdint>

struct TFormat {
    int ProfileId = 0;          // first header value; carried along only
    QString FileExt;            // output extension with its dot (".mp4"; ".rm10"/".rm20" are special)
    QString FormatTag;          // container hint ("mpg1", "mpg2", "PS3 " with its blank)
    QString IconName;           // name of the profile's picture in the menu
    int categoryid = 0;         // 1..22, 22 = "User Defined"
    QString Name;
    QString Description;
    QString SizeList;           // "640*480,320*240"
    QString FrameRateList;      // "25 fps,29.97 fps"
    QString VideoBitrateList;   // "768 kbps,1000 kbps"
    QString AudioBitrateList;   // "128 kbps"
    QString SampleRateList;     // "44100 Hz"
    QString ChannelsList;       // "1 Channel Mono,2 Channels Stereo"
    QString AudioEnclist;       // empty: the single choice "Default"
    QString VideoEnclist;
    int Width = 0;              // 0 (and Height 0): audio only; -1: keep the source size
    int Height = 0;
    int64_t Video_Bitrate = 0;  // bit/s
    double Frame_Rate = 0;      // frames per second; <= 0 keeps the source's
    int64_t Sample_Rate = 0;    // Hz
    int64_t Audio_Bitrate = 0;  // bit/s
    int Channels = 0;
    int Interpolation = 0;      // carried to the entry
    int ResizeStyle = 0;        // carried to the entry
    int Zoom = 0;               // carried to the entry
    QString AudioEncoder;       // default choice of AudioEnclist, empty = "Default"
    QString VideoEncoder;
    int Norm = 0;               // 0 none, 1 PAL, 2 NTSC
    int Formate = 0;            // carried to the entry

    bool IsAudioOnly() const { return Width == 0; }
};
