#pragma once
// Path texts shown to the user and output file names.
#include <QString>

// Shortens a path for display: while it is longer than maxLen, the first
// "/.." found after the root is removed and the deepest folder name is
// replaced by ".."; a text still too long keeps its first cutLen characters
// and gets "..". The list of sources uses (45, 45); the run dialogs (63, 63).
QString ShortenPath(const QString& text, int maxLen, int cutLen);
// The same for label + path shortened as one text, as quorvane's run dialog
// does with "Current Clip [k/n]: " + output name: the "/" of the label is no
// folder separator, so only the path part loses folders; the label itself is
// only ever cut at the end.
QString ShortenPath(const QString& label, const QString& path, int maxLen, int cutLen);

// The folder path with a trailing "/" added when missing.
QString IncludeTrailingSlash(const QString& folder);

// First name that does not exist yet: base + "_(new)" + suffix, else
// base + "_(new_" n ")" + suffix for n = 1, 2, ... ; base is a full path
// without extension, suffix the extension with its dot (or a longer suffix
// such as "_dvd_ntsc.mpg").
QString UniqueOutputName(const QString& base, const QString& suffix);
