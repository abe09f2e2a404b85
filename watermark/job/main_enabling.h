#pragma once
// The enabling of the main window's commands, as data: which controls a
// state of the source list enables. The form applies it by object name.
// Pure; any thread.

// Start-up: nothing selected yet. SourceSelected: a row is current.
// EmptyAfterRemove / EmptyAfterClear: the list became empty by "Remove" or
// by "Clear" (the play button stays enabled after "Clear", doing nothing).
enum class TListState { Startup, SourceSelected, EmptyAfterRemove, EmptyAfterClear };

struct TMainEnabling {
    bool Delete = false;          // DELETE_Button and menu "Remove"
    bool Clear = false;           // menu "Clear"
    bool FileInformation = false; // menu "File Information"
    bool Play = false;            // Play_Button enabled (shown; Pause_Button hidden)
    bool Stop = false;            // Stop_Button
    bool Effect = false;          // EFFECT_BUTTON
    bool AddLayers = false;       // the three add-layer buttons and menu items
    bool Run = false;             // RUN_Button and menu "Start Watermarking"
    bool Snapshot = false;        // snap_button
    bool operator==(const TMainEnabling&) const = default;
};

TMainEnabling EnablingFor(TListState state);
