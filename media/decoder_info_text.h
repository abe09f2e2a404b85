#pragma once
// The description text of an opened input, kept apart from MediaDecoder so
// the decoder stays about decoding. Private to media/.
//
// Lines, each ending with "\r\n" (a reader may stop at the carriage return):
//   "File Name: " full path
//   "Duration: "  hh:mm:ss.mmm (hours not wrapped), or "N/A"
//   "Bit Rate: "  overall rate as "<kbit/s> kb/s", or "N/A"
//   "File Size: " "<n> Bytes", "<x.xx> KB", "<x.xx> MB" or "<x.xx> GB"
//   "Video: "     codec[ (profile)], pixel format, WxH, rate fps[, kb/s]   (only with video)
//   "Audio: "     codec[ (profile)], rate Hz, layout, sample format[, kb/s] (only with audio)
// Thread: any; reads the context only.
extern "C" {
#include <libavformat/avformat.h>
}

#include <QString>
#include <cstdint>

namespace decoder_detail {

// "hh:mm:ss.mmm", milliseconds rounded to nearest; negative gives "N/A".
QString DurationText(int64_t us);
QString FileSizeText(int64_t bytes);
QString DescribeInput(const AVFormatContext* fmt, const QString& path, int64_t durationUs, int videoIndex,
                      int audioIndex);

}  // namespace decoder_detail
