#pragma once
// TTimelineModel: the timeline of a layer editor without its widget: the
// two scales and their pixel arithmetic, the time cursor, the auto-scroll,
// the key marks of the selected layer with the current key (CurKey) and the
// key buttons' enabling, the mouse rules (cursor drag, key click re-timing
// to the pixel grid, key drag, Shift-drag copy) and ADD_KEY, DEL_KEY,
// NEXT_KEY, PRV_KEY.
//
// The widget (TTimeLine) paints Marks() and the cursor and passes the mouse
// here; what the timeline asks of the editor (seek, load controls, redraw)
// goes through the host. Owns nothing: the state lives in the document
// (shared by the three editors), the flags in the editor model.
// Thread: interface thread.
#include "watermark/job/editor_state.h"
#include "watermark/job/tessaline_document.h"
#include "watermark/job/timeline_host.h"
#include "watermark/job/timeline_state.h"

#include <cstdint>
#include <vector>

enum class TTimelineCursor { Default, Split, Hand };

// A key drawn on the timeline: its pixel x (the diamond is centred on
// x + 10) and whether it is at the cursor (filled white).
struct TKeyMark {
    int X = 0;
    bool Current = false;
    bool operator==(const TKeyMark&) const = default;
};

class TTimelineModel {
public:
    static constexpr int Margin = 10;
    static constexpr int Height = 80;

    // kind: the layer kind the editor edits (0 text, 1 image, 2 shape).
    TTimelineModel(TessalineDocument& doc, TEditorState& flags, int kind, TTimelineHost& host);

    TTimelineState& State() { return doc_.Timeline; }
    const TTimelineState& State() const { return doc_.Timeline; }

    // W: the width of the timeline in the current scale, margins included.
    int Width() const;
    // The visible width of the scroll box (the view tells it).
    void SetViewWidth(int width);
    int ViewWidth() const { return viewWidth_; }

    // The editor's current time: round(TimeTicks × 20 000) µs.
    int64_t CursorTime() const;
    // The pixel of a key time (its mark is drawn at x + 10).
    int KeyPixel(int64_t time) const;
    // The seek time of a cursor at timeline x.
    int64_t SeekTime(int x) const;

    // The selected layer when it is of the editor's kind, else null.
    TLayer* Selected() const;

    // Recomputes the marks, CurKey and the key buttons (the timeline paint).
    void Paint();
    const std::vector<TKeyMark>& Marks() const { return marks_; }

    // The cursor at x (TimeTicks and the marker follow), without paint.
    void PlaceCursor(int x);
    // The cursor back at time 0, scrolled to the start.
    void ResetCursor();
    // The player reached frame time t: cursor, TimeTicks, auto-scroll, paint.
    void FollowTime(int64_t t);
    // Brings the cursor into view 30 pixels from the window's edge.
    void AutoScroll();

    // Min_BUTTON (second = true) and SEC_button clicked.
    void SwitchScale(bool second);

    void MouseDown(int x, int y, bool shift);
    void MouseMove(int x, int y);
    void MouseUp();
    TTimelineCursor Cursor() const { return cursor_; }

    void AddKey();
    void DelKey();
    void NextKey();
    void PrevKey();

private:
    bool InMarkRect(int x, int y) const;
    // The key whose mark box holds (x, y), searched from the last; −1 none.
    int KeyAt(int x, int y) const;
    // Loads key k, re-times it to its pixel; returns the cursor x on it.
    int ClickKey(int k);
    void JumpToKey(int index);
    void ClampScroll();

    TessalineDocument& doc_;
    TEditorState& flags_;
    const int kind_;
    TTimelineHost& host_;
    int viewWidth_ = 892;
    bool copyKeyOnDrag_ = false; // CopyKeyOnDrag
    TTimelineCursor cursor_ = TTimelineCursor::Default;
    std::vector<TKeyMark> marks_;
};
