/*
 * Turns mouse input, button commands and player time into a cursor position, a current time in
 * ticks and key times, kept in the document's TTimelineState and in the selected layer. Paint is
 * the hub: it re-sorts the keys, finds the current one by comparing its pixel with the cursor's,
 * and rebuilds the marks and button states. Handlers therefore move the cursor or edit keys first
 * and call Paint afterwards, and the next handler relies on the CurKey that Paint left. MouseMove
 * picks the pointer shape while no drag runs, and MouseDown acts on that shape.
 */
#include "watermark/job/timeline_model.h"

#include "services/rounding.h"
#include "watermark/job/layer_keys.h"

#include <algorithm>

TTimelineModel::TTimelineModel(TessalineDocument& doc, TEditorState& flags, int kind, TTimelineHost& host)
    : doc_(doc), flags_(flags), kind_(kind), host_(host)
{
}

int TTimelineModel::Width() const
{
    const double seconds = static_cast<double>(doc_.VideoDuration) / 1000000.0;
    // Both scales give 50 pixels to a unit, a second or a minute: a 90 s video is 4500 + 20 = 4520
    // pixels wide in the second scale and 75 + 20 = 95 in the minute scale.
    const double pixels = State().SecondScale ? seconds * 50.0 : seconds / 60.0 * 50.0;
    return static_cast<int>(RoundHalfEven(pixels)) + 2 * Margin;
}

void TTimelineModel::SetViewWidth(int width)
{
    viewWidth_ = std::max(1, width);
    ClampScroll();
}

int64_t TTimelineModel::CursorTime() const
{
    return RoundHalfEven(State().TimeTicks * 20000.0);
}

int TTimelineModel::KeyPixel(int64_t time) const
{
    if (doc_.VideoDuration <= 0)
        return 0;
    // The result leaves out the left margin, so a cursor standing on the key is at this value plus
    // Margin.
    return static_cast<int>(RoundHalfEven(static_cast<double>(Width() - 2 * Margin) * static_cast<double>(time) /
                                          static_cast<double>(doc_.VideoDuration)));
}

int64_t TTimelineModel::SeekTime(int x) const
{
    const int span = Width() - 2 * Margin;
    if (span <= 0)
        return 0;
    // Here x includes the margin, unlike KeyPixel's result: x = 10 gives time 0 and x = Width() -
    // 10 the whole duration.
    return RoundHalfEven(static_cast<double>(x - Margin) * static_cast<double>(doc_.VideoDuration) / span);
}

TLayer* TTimelineModel::Selected() const
{
    const int i = doc_.CurrentLayer;
    if (i < 0 || i >= static_cast<int>(doc_.LayerList.size()))
        return nullptr;
    TLayer* layer = doc_.LayerList[i].get();
    return layer && layer->Kind == kind_ ? layer : nullptr;
}

void TTimelineModel::Paint()
{
    if (doc_.VideoDuration == 0)
        return;
    TLayer* layer = Selected();
    if (!layer) {
        // No layer of this kind: no marks; the key buttons keep their state.
        marks_.clear();
        return;
    }
    TTimelineState& s = State();
    TLayerKeys keys(layer);
    // CurKey is an index, so it is dropped before the sort can reorder the keys and is found again
    // by position below.
    keys.SetCurKey(-1);
    s.Buttons = {true, false, false, false};
    keys.Sort();
    const int n = keys.Count();
    marks_.clear();
    for (int k = 0; k < n; ++k) {
        const int x = KeyPixel(keys.Time(k));
        // Pixels are compared, not times: a pixel of the minute scale spans 1.2 s, so keys a
        // second apart can both match the cursor.
        const bool current = x + Margin == s.TimeCursorX;
        if (current) {
            // Of several keys on the cursor pixel the last one is current.
            keys.SetCurKey(k);
            s.Buttons.Add = false;
            s.Buttons.Del = true;
            s.Buttons.Next = k + 1 < n;
            s.Buttons.Prev = k > 0;
        }
        marks_.push_back({x, current});
    }
}

void TTimelineModel::PlaceCursor(int x)
{
    TTimelineState& s = State();
    s.TimeCursorX = x;
    // One pixel is one tick (20 ms) in the second scale and 60 ticks in the minute scale: x = 110
    // gives 100 ticks = 2 s, or 6000 ticks = 120 s.
    s.TimeTicks = s.SecondScale ? double(x - Margin) : double(x - Margin) * 60.0;
    s.CursorMarkRect = {x - 5, s.TimeCursorY - 3, x + 5, s.TimeCursorY + 10};
}

void TTimelineModel::ResetCursor()
{
    TTimelineState& s = State();
    // Set before PlaceCursor, which builds CursorMarkRect from it.
    s.TimeCursorY = 3;
    PlaceCursor(Margin);
    s.TimeTicks = 0.0;
    s.ScrollPos = 0;
}

void TTimelineModel::FollowTime(int64_t t)
{
    if (doc_.VideoDuration <= 0)
        return;
    TTimelineState& s = State();
    // 64-bit integer arithmetic, the division truncating.
    const int x = static_cast<int>(int64_t(Width() - 2 * Margin) * t / doc_.VideoDuration) + Margin;
    PlaceCursor(x);
    // Replaces the ticks PlaceCursor took from the whole pixel. For a 90 s video in the minute
    // scale, t = 1990000 lands on x = 11, which alone would mean 60 ticks; the exact value is
    // 99.5.
    s.TimeTicks = static_cast<double>(t) / 1000000.0 * 50.0;
    AutoScroll();
    Paint();
}

void TTimelineModel::ClampScroll()
{
    TTimelineState& s = State();
    // A timeline narrower than the view gives 0 here, which keeps the bounds of std::clamp in
    // order.
    const int max = std::max(0, Width() - viewWidth_);
    s.ScrollPos = std::clamp(s.ScrollPos, 0, max);
}

void TTimelineModel::AutoScroll()
{
    TTimelineState& s = State();
    if (s.ScrollPos + viewWidth_ < s.TimeCursorX) {
        // Overshoots on purpose of the second test: with cursor 1000, view 892 and scroll 0 this
        // gives 1030, the cursor is then left of the window, and the test below settles on 970.
        // Near the timeline's end the clamp may hold the scroll below the cursor, and the second
        // step is skipped.
        s.ScrollPos = s.TimeCursorX + 30;
        ClampScroll();
    }
    if (s.TimeCursorX < s.ScrollPos) {
        s.ScrollPos = s.TimeCursorX - 30;
        ClampScroll();
    }
}

void TTimelineModel::SwitchScale(bool second)
{
    TTimelineState& s = State();
    if (s.SecondScale == second)
        return;
    const double ticks = s.TimeTicks;
    // Worked out while TimeCursorX still belongs to the old scale: an offset of 2 pixels in
    // minutes becomes 120 in seconds, and back.
    const int x = second ? static_cast<int>(RoundHalfEven(double(s.TimeCursorX - Margin) * 60.0)) + Margin
                         : static_cast<int>(RoundHalfEven(double(s.TimeCursorX - Margin) / 60.0)) + Margin;
    s.SecondScale = second;
    PlaceCursor(x);
    s.TimeTicks = ticks; // the cursor keeps its time
    // The old scroll position means nothing at the new scale: show the cursor.
    ClampScroll();
    AutoScroll();
    Paint();
}

bool TTimelineModel::InMarkRect(int x, int y) const
{
    const TDrawnRect& r = State().CursorMarkRect;
    return x >= r.Left && x <= r.Right && y >= r.Top && y <= r.Bottom;
}

int TTimelineModel::KeyAt(int x, int y) const
{
    TLayer* layer = Selected();
    if (!layer || y < 38 || y > 54)
        return -1;
    TLayerKeys keys(layer);
    // Paint appends marks in key order and the painter draws later ones on top, so the search from
    // the end finds the mark that is seen.
    for (int k = keys.Count() - 1; k >= 0; --k) {
        const int p = KeyPixel(keys.Time(k));
        if (x >= p + 2 && x <= p + 18)
            return k;
    }
    return -1;
}

void TTimelineModel::MouseDown(int x, int y, bool shift)
{
    copyKeyOnDrag_ = shift;
    flags_.Dragging = true;
    flags_.LastMouse = {x, y};
    const int w = Width();
    const bool hand = cursor_ == TTimelineCursor::Hand;
    // A key hit is exempt from the margin test because the mark of a key at time 0 spans x = 2 to
    // 18, partly inside the margin.
    if (!(x >= Margin && x <= w - Margin) && !hand)
        return;
    if (hand) {
        TLayer* layer = Selected();
        if (!layer)
            return;
        const int k = KeyAt(x, y);
        if (k >= 0)
            x = ClickKey(k);
    } else {
        host_.ReloadLayer();
    }
    PlaceCursor(x);
    Paint();
    host_.SeekAndShow(SeekTime(x));
}

int TTimelineModel::ClickKey(int k)
{
    // Callers must have checked that Selected() is not null and that k is a valid index.
    TLayerKeys keys(Selected());
    host_.LoadKey(k);
    const int p = KeyPixel(keys.Time(k));
    // Snaps the key to the time PlaceCursor will give its pixel, so key and cursor agree: with p =
    // 100 the key moves to 2 s in the second scale, or to 120 s in the minute scale.
    keys.SetTime(k, State().SecondScale ? int64_t(p) * 20000 : int64_t(p) * 1200000);
    return p + Margin; // the cursor lands exactly on the key
}

void TTimelineModel::MouseMove(int x, int y)
{
    TTimelineState& s = State();
    if (!flags_.Dragging) {
        if (InMarkRect(x, y))
            cursor_ = TTimelineCursor::Split;
        else if (KeyAt(x, y) >= 0)
            cursor_ = TTimelineCursor::Hand;
        else
            cursor_ = TTimelineCursor::Default;
        return;
    }
    const int w = Width();
    const int dx = x - flags_.LastMouse.x();
    if (cursor_ == TTimelineCursor::Split) {
        const int g = s.TimeCursorX + dx;
        // LastMouse stays at the last accepted position, so after leaving the range the cursor
        // moves again only once the pointer has come back into it.
        if (g < Margin || g >= w - Margin)
            return;
        PlaceCursor(g);
        AutoScroll();
        flags_.LastMouse = {x, y};
        Paint();
        // The frame of the cursor's own time (the pointer may hold the
        // marker a few pixels off its centre).
        host_.SeekAndShow(SeekTime(g));
    } else if (cursor_ == TTimelineCursor::Hand) {
        TLayer* layer = Selected();
        TLayerKeys keys(layer);
        const int cur = keys.CurKey();
        if (!layer || cur < 0)
            return;
        const int v = KeyPixel(keys.Time(cur)) + dx;
        if (v < 0 || v > w - 2 * Margin)
            return;
        const int g = s.TimeCursorX + dx;
        if (g >= Margin && g <= w - Margin) {
            PlaceCursor(g);
            AutoScroll();
        }
        if (copyKeyOnDrag_) {
            // Cleared at the first move, so one drag makes one copy and later moves shift it.
            copyKeyOnDrag_ = false;
            keys.AddAt(CursorTime()); // the dragged key keeps its time
        } else {
            keys.SetTime(cur, CursorTime());
        }
        Paint(); // re-sorts: the key under the cursor (a copy) is dragged on
        flags_.LastMouse = {x, y};
        host_.SeekAndShow(SeekTime(s.TimeCursorX));
    }
}

void TTimelineModel::MouseUp()
{
    flags_.Dragging = false;
    host_.DragEnded();
}

void TTimelineModel::AddKey()
{
    TLayer* layer = Selected();
    if (!layer)
        return;
    TLayerKeys keys(layer);
    keys.AddAt(CursorTime());
    Paint();
    // Asked only after Paint, which has sorted the new key into place and set CurKey to its index.
    if (keys.CurKey() >= 0)
        host_.LoadKey(keys.CurKey());
    host_.Redraw();
}

void TTimelineModel::DelKey()
{
    TLayer* layer = Selected();
    if (!layer)
        return;
    TLayerKeys keys(layer);
    // CurKey is the key at the cursor as of the last Paint; with the cursor off the keys there is
    // nothing to delete.
    if (keys.CurKey() < 0)
        return;
    keys.Delete(keys.CurKey());
    Paint();
    host_.Redraw();
}

void TTimelineModel::JumpToKey(int index)
{
    // As a click on the key's mark, but on this key even when a later key's
    // mark overlaps it (a click would take the later one).
    copyKeyOnDrag_ = false;
    const int x = ClickKey(index);
    PlaceCursor(x);
    Paint();
    host_.SeekAndShow(SeekTime(x));
    // Ends the imitated click as a real release would, so the host gets its DragEnded call.
    MouseUp();
    cursor_ = TTimelineCursor::Default;
    AutoScroll();
    Paint();
}

void TTimelineModel::NextKey()
{
    TLayer* layer = Selected();
    if (!layer)
        return;
    TLayerKeys keys(layer);
    const int cur = keys.CurKey();
    // Without a current key nothing happens: the step is counted from the key at the cursor, not
    // from the cursor's time.
    if (cur >= 0 && cur + 1 < keys.Count())
        JumpToKey(cur + 1);
}

void TTimelineModel::PrevKey()
{
    TLayer* layer = Selected();
    if (!layer)
        return;
    TLayerKeys keys(layer);
    const int cur = keys.CurKey();
    if (cur > 0)
        JumpToKey(cur - 1);
}
