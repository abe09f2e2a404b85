#pragma once
// TFlashFader: the start-up splash's fading, without the window. From
// opacity 0 each tick of the window's 30 ms timer raises it by 15; once it
// would reach 256 it stays at 255 and the hold begins (the window holds for
// 2 seconds and then calls HoldOver); then each tick lowers it by 10 and the
// fading ends (Done) when it would go below 0. A click while fading in jumps
// to full opacity and starts the hold; a click during the hold starts the
// fading out at once.
//
// Plain value; any thread, used by the splash on the interface thread.

class TFlashFader {
public:
    enum class Phase { FadeIn, Hold, FadeOut, Done };

    static constexpr int kTickMs = 30;
    static constexpr int kHoldMs = 2000;
    static constexpr int kRise = 15;
    static constexpr int kFall = 10;

    int Opacity() const { return opacity_; } // 0 … 255
    Phase CurrentPhase() const { return phase_; }

    void Tick();
    void Click();
    void HoldOver();

private:
    int opacity_ = 0;
    Phase phase_ = Phase::FadeIn;
};
