/*
 * Keeps the index within 0 to 5 and ignores unchanged values, so views that answer changed() with
 * setIndex do not loop.
 */
#include "services/after_done_choice.h"

AfterDoneChoice::AfterDoneChoice(int initial, QObject* parent)
    : QObject(parent), index_(initial >= 0 && initial <= 5 ? initial : 0)
{
}

void AfterDoneChoice::setIndex(int index)
{
    if (index < 0 || index > 5 || index == index_)
        return;
    index_ = index;
    emit changed(index_);
}
