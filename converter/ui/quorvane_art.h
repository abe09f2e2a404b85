#pragma once
// quorvane's own artwork, drawn with QPainter: the category icons of the
// profile menu and of the profile bar, the profile pictures named by a
// profile's IconName, the queue's row pictures, the profile bar's three
// background states, the run button's four states and the start logo.
// Pictures are made once and cached.
//
// Thread: interface thread.
#include <QColor>
#include <QImage>
#include <QPixmap>
#include <QString>

namespace QuorvaneArt {

inline const QColor kAccent{40, 118, 212};
inline const QColor kText{40, 61, 81};
inline const QColor kHighlight{199, 211, 216};

// Icon n (0..22) of the profile menu's categories, 16 × 16.
QPixmap CategoryIcon(int n);
// Icon k (= categoryid - 1) of the profile bar's list, 16 × 16, drawn to
// stand on the bar's dark strip.
QPixmap BarCategoryIcon(int k);
// The picture of a profile in the menu, 32 × 24, labelled after its name.
QPixmap ProfileIcon(const QString& iconName);
// Pictures of the queue's first column, 16 × 16: entries (0 file, 1 merge)
// and child rows (1 "Effect", 2 "Merge", 3 "Clip", 4 "Crop", 5 value row,
// 0 piece).
QPixmap EntryImage(int index);
QPixmap RowImage(int index);
// The profile bar's background: three 489 × 21 strips stacked (normal,
// hover, pressed).
QImage ProfileBarStrip();
// The round run button: four 105 × 105 states side by side.
QImage RunButtonPicture();
// The program's logo for the empty queue, size × size.
QPixmap Logo(int size);

}  // namespace QuorvaneArt
