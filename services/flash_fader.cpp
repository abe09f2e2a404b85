/*
 * Steps the opacity through rise, hold and fall; Tick does nothing in Hold, so only Click or
 * HoldOver leads on from there.
 */
#include "services/flash_fader.h"

void TFlashFader::Tick()
{
    switch (phase_) {
    case Phase::FadeIn:
        opacity_ += kRise;
        // 17 ticks reach 255, still below 256; the 18th would give 270, so it is cut to 255 and
        // the hold begins.
        if (opacity_ >= 256) {
            opacity_ = 255;
            phase_ = Phase::Hold;
        }
        break;
    case Phase::FadeOut:
        // From 255, 25 ticks lead to 5; the 26th ends the fade and leaves the opacity at 5.
        if (opacity_ - kFall < 0)
            phase_ = Phase::Done;
        else
            opacity_ -= kFall;
        break;
    case Phase::Hold:
    case Phase::Done:
        break;
    }
}

void TFlashFader::Click()
{
    if (phase_ == Phase::FadeIn) {
        opacity_ = 255;
        phase_ = Phase::Hold;
    } else if (phase_ == Phase::Hold) {
        phase_ = Phase::FadeOut;
    }
}

void TFlashFader::HoldOver()
{
    if (phase_ == Phase::Hold)
        phase_ = Phase::FadeOut;
}
