/*
 * Steps tempo and key as integer counters held in the shared player state, converts them to a rate
 * factor and to cents, and applies them to the movie player. The applied values are stored as
 * well, so a fresh start or a saved mix can reapply them. The rate display text is kept here,
 * while the pitch text is read straight from the counter. A mix reset runs in two halves, pitch
 * first and rate afterwards, so the caller can do its own work in between.
 */
#include "RateAndPitch.h"
#include "PlayerState.h"
#include "QuickTimeMovieComponent.h"

namespace
{
    // These bounds apply to the button steps only: rate counter 12..28 gives factors 0.6..1.4, and
    // pitch runs -6..+6 semitones. restoreSaved bypasses them.
    constexpr int minRate = 12, maxRate = 28, minPitch = -6, maxPitch = 6;
}

RateAndPitch::RateAndPitch (QuickTimeMovieComponent* p) : player (p) {}

bool RateAndPitch::hasMovie() const
{
    return player != nullptr && player->hasMovie();
}

int RateAndPitch::pitchValue()
{
    return playerState().gPitchValue;
}

void RateAndPitch::showRate (double rate)
{
    auto& s = playerState();
    const int pct = (int) std::lround (rate * 100.0);
    // Any rate other than 100% ends the neutral display until resetPitchForMix sets it again. So
    // stepping back to 100% shows "100", while a reset shows "0".
    if (pct != 100)
        s.rateDisplayNeutral = false;
    rateText = s.rateDisplayNeutral ? juce::String ("0") : juce::String (pct);
    if (onDisplayChanged)
        onDisplayChanged();
}

void RateAndPitch::stepRate (int delta)
{
    auto& s = playerState();
    s.rateDisplayNeutral = false;
    if (! hasMovie())
        return;

    // A step at a bound is ignored, but the rate is still reapplied. Example: counter 21 stepped
    // faster becomes 22, giving rate 22 / 20 = 1.1 and display "110".
    if ((delta < 0 && s.gRateValue > minRate) || (delta > 0 && s.gRateValue < maxRate))
        s.gRateValue += delta;

    const double rate = s.gRateValue / 20.0;
    showRate (rate);
    player->avControlSetRate ((float) rate);
    s.gAvControlSetRateValue = rate;
}

void RateAndPitch::stepPitch (int delta)
{
    auto& s = playerState();
    if (! hasMovie())
        return;

    if ((delta < 0 && s.gPitchValue > minPitch) || (delta > 0 && s.gPitchValue < maxPitch))
        s.gPitchValue += delta;

    if (onDisplayChanged)
        onDisplayChanged();
    // Semitones become cents, so +3 is applied as 300.
    const double cents = s.gPitchValue * 100.0;
    player->avControlSetPitch ((float) cents);
    s.gAvControlSetPitchValue = cents;
}

void RateAndPitch::resetWithinMix()
{
    resetRateForMix (resetPitchForMix());
}

bool RateAndPitch::resetPitchForMix()
{
    auto& s = playerState();
    s.gPitchValue = 0;
    s.gRateValue = 20;
    s.rateDisplayNeutral = true;
    // The playing state is captured here, before any change, so that resetRateForMix resumes only
    // a movie that was running.
    const bool wasPlaying = player != nullptr && player->isPlaying();

    if (onDisplayChanged)
        onDisplayChanged();
    if (hasMovie())
    {
        player->avControlSetPitch (0.0f);
        s.gAvControlSetPitchValue = 0;
    }
    return wasPlaying;
}

void RateAndPitch::resetRateForMix (bool wasPlaying)
{
    auto& s = playerState();
    showRate (1.0);
    // A stopped movie gets no new rate and keeps its stored rate value, although the display
    // already shows neutral.
    if (wasPlaying && hasMovie())
    {
        player->avControlSetRate (1.0f);
        player->play();
        player->avControlSetRate (1.0f);
        s.gAvControlSetRateValue = 1.0;
    }
}

void RateAndPitch::reapplyRateFromCounter()
{
    auto& s = playerState();
    const double rate = s.gRateValue / 20.0;
    showRate (rate);
    if (player != nullptr)
        player->avControlSetRate ((float) rate);
    s.gAvControlSetRateValue = rate;
}

void RateAndPitch::applyStoredValues()
{
    auto& s = playerState();
    if (player == nullptr)
        return;
    player->avControlSetPitch ((float) s.gAvControlSetPitchValue);
    player->avControlSetRate ((float) s.gAvControlSetRateValue);
}

void RateAndPitch::restoreSaved (double cents, double rate)
{
    auto& s = playerState();
    if (player != nullptr)
        player->avControlSetPitch ((float) cents);
    s.gAvControlSetPitchValue = cents;
    // Both counters are truncated toward zero. For example, 250 cents gives pitch 2, and rate 0.97
    // gives counter 19 (from 19.4).
    s.gPitchValue = (int) (cents / 100.0);
    if (onDisplayChanged)
        onDisplayChanged();

    if (player != nullptr)
        player->avControlSetRate ((float) rate);
    s.gAvControlSetRateValue = rate;
    s.gRateValue = (int) (rate * 20.0);
    showRate (rate);
}
