#pragma once
// The reader of the profile catalogue "format.dat" and the ordering of its
// profiles into menu categories.
//
// The file is a list of lines (CR LF, CR or LF), 8-bit text. Line 1 is not
// read; from line 2 on come fixed-length entries until a line holding
// "</Product>" stands where an entry would begin (or the file ends there).
// Only the header line and the optional lines are recognised by their text;
// every other line is taken by its position. A value is the text after the
// first ">" of a line up to the next "<". Numbers are 32-bit decimal integers.
//
// Thread: any (pure functions).
#include "converter/format.h"

#include <QByteArray>
#include <QString>
#include <QVector>

// Parses the whole file into profiles in file order. False (and nothing in
// *profiles) when the file is malformed: a header with fewer than ten double
// quotes, a number that does not parse, or a file that ends inside an entry;
// *error then tells the line.
bool ReadFormatDat(const QByteArray& data, QVector<TFormat>* profiles, QString* error);

// Stable ascending sort by categoryid, then each run of equal categories
// after the first record gets the next number of a counter starting at 1, so
// gaps in the file's numbering close up (1, 2, 5 become 1, 2, 3). The first
// record keeps the number it was read with.
void SortAndRenumber(QVector<TFormat>& profiles);
