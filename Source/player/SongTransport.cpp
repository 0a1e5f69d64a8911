/*
 * Runs one song's playback on the message thread: opening or adopting a movie, play, pause and
 * resume, stop, moving between set-list rows, toggling loop mode and handling the end of the song.
 * Its state lives in the shared playerState() flags and in sections.playState, which is 0 after a
 * reset, 2 once a song has started or paused, and 1 after a resume. It reaches the window only
 * through TransportHost. Starting playback launches a TuneJumpThread3 poller, which feeds the time
 * box through an AsyncUpdater, and a 100 ms timer that watches for the end of the song.
 */
#include "SongTransport.h"
#include "PlayerState.h"
#include "QuickTimeMovieComponent.h"
#include "base/PlayerLog.h"
#include "online/UserState.h"

namespace
{
    /** Writes the poller's last position into the time box on the message thread. */
    struct TimeBoxUpdater : juce::AsyncUpdater
    {
        explicit TimeBoxUpdater (SongTransport& t) : transport (t) {}
        // The poller's callback ignores its argument, so this reads gPlayPosition, which the
        // poller stored under the message-manager lock; several polls before one update show only
        // the latest.
        void handleAsyncUpdate() override { transport.setMovTimeBox (playerState().gPlayPosition); }
        SongTransport& transport;
    };

    // A position within this many seconds of the duration counts as the end: for a length of
    // 180.0, the end comes at 179.95.
    constexpr double endTolerance = 0.05;
    // After a jump is recorded in gLastJumpTime, end-of-song checks wait this many milliseconds.
    constexpr juce::uint32 jumpSettleMs = 2000;
}

SongTransport::SongTransport (QuickTimeMovieComponent& p, SectionModelData& s, SectionNavigator& n,
                              RateAndPitch& rp, SegmentParams& r, TransportHost& h)
    : player (p), sections (s), navigator (n), rateAndPitch (rp), request (r), host (h),
      timeBoxUpdater (std::make_unique<TimeBoxUpdater> (*this))
{
}

SongTransport::~SongTransport()
{
    // Both the timer and the poller thread call back into this object, so both are stopped here.
    stopTimer();
    stopPoller();
}

void SongTransport::beforeOpening (const juce::File& movieFile)
{
    auto& s = playerState();
    host.showMoviePath (movieFile.getFullPathName());
    // Clears any loop target from the previous song before the new one opens.
    s.gLoopSectionIndex = -1;
    s.gLoopThisSection = false;
}

bool SongTransport::openMovie (const juce::File& movieFile)
{
    beforeOpening (movieFile);
    // The caller reports a movie that does not open, once.
    if (! player.loadMovie (movieFile, false))
        return false;
    // These steps and gSongLoaded only follow a successful load, so checkSongLoaded keeps refusing
    // after a failure.
    player.startUsingSegMovie();
    player.enableAllTracks();
    playerState().gSongLoaded = true;
    return true;
}

bool SongTransport::adoptPlayingMovie (const juce::File& movieFile, SongPreload::Movies movies,
                                       const std::vector<std::pair<int, float>>& silenced)
{
    beforeOpening (movieFile);
    // Nothing is loaded here: the already playing movies and the silenced list are handed over, so
    // this always reports success.
    player.adoptPlayingSong (std::move (movies), movieFile, silenced);
    playerState().gSongLoaded = true;
    return true;
}

bool SongTransport::checkSongLoaded()
{
    if (playerState().gSongLoaded)
        return true;
    host.showMessage ("Please load a song first", "Please load a song first");
    return false;
}

void SongTransport::stopPoller()
{
    if (poller != nullptr)
        poller->stopThread (1000);
}

//==============================================================================
void SongTransport::resetCurrentSong()
{
    auto& s = playerState();
    host.clearTransportButtons();
    resetNavigationState();

    player.getPosition (3);
    sections.playState = 0;
    host.resetTimeBar();
    stopPoller();

    if (! player.hasMovie())
        return;

    player.stop();
    // Positions are zeroed, the segment movie is restarted, and then positions and the time box
    // are zeroed again.
    for (int posType : { 0, 1, 2, 1 })
        player.setPosition (posType, 0);
    player.stopUsingSegMovie();
    player.startUsingSegMovie();

    setMovTimeBox (0);
    // appendFirstSection starts from gToSection, so zeroing both makes the next start append from
    // the first section.
    s.gInsertIndex = 0;
    s.gToSection = 0;
    for (int posType : { 0, 1, 2 })
        player.setPosition (posType, 0);
    setMovTimeBox (0);
    host.repaintPlayer();
}

void SongTransport::resetNavigationState()
{
    auto& s = playerState();
    // After this, every loop and jump flag is false and every section index is -1, meaning no
    // section.
    s.gLoopCurSectionSet = s.gHighlightToSection = s.gLoopMode = s.gLoopThisSection = false;
    s.gLoopSectionIndex = s.gJumpToSectionIndex = s.gCurSectionIndex = s.gSavedInsertIndex = -1;
    host.showLoopMode (false);
}

void SongTransport::continueWithAdoptedSong()
{
    auto& s = playerState();
    resetNavigationState();
    s.gCurSectionIndex = 0;
    s.gToSection = 0;
    s.gInsertIndex = 1;   // the first section is in the movie already
    s.gSavedInsertIndex = s.gInsertIndex;
    // Same as just after startFromTheBeginning, so the next play press follows that button's usual
    // branches.
    sections.playState = 2;
    startPlayingTimers();
    host.setPlayButtonState (true);
}

void SongTransport::startPlayingTimers()
{
    // Only one poller runs at a time: the old one is stopped before it is replaced.
    stopPoller();
    poller = std::make_unique<TuneJumpThread3> (player, [this] (double) { timeBoxUpdater->triggerAsyncUpdate(); });
    poller->startThread();
    startTimer (100);
}

void SongTransport::unloadCurrentSong()
{
    resetCurrentSong();
    player.closeMovie();
    playerState().gSongLoaded = false;
}

//==============================================================================
void SongTransport::playButtonClicked()
{
    auto& s = playerState();
    // Above user level 2 with a non-zero count-in offset, a start from a later section only gets a
    // warning. Otherwise the song is reset first. Either way, the code below still runs.
    if (host.getUserLevel() > 2 && host.getCountInOffset() != 0)
    {
        if (s.gCurSectionIndex > 0)
            host.showMessage ("Either set the countin offset to 0, or play the song from the start",
                              "Sorry - the player will crash if you do this !");
        else
        {
            resetCurrentSong();
            host.reselectSetListRow();
        }
    }

    if (! host.mayPlayCurrentSong())
    {
        host.setPlayButtonState (false);
        return;
    }

    player.setMovieVolume (host.getMasterVolume());

    // There are three cases: a playing movie pauses (playState 2); a paused one resumes with its
    // rate reapplied (playState 1); anything else starts from the beginning.
    if (player.isPlaying())
    {
        player.stop();
        sections.playState = 2;
        host.setPlayButtonState (false);
        return;
    }
    if (sections.playState == 2)
    {
        player.play();
        rateAndPitch.reapplyRateFromCounter();
        sections.playState = 1;
        host.setPlayButtonState (true);
        return;
    }
    startFromTheBeginning();
}

void SongTransport::startFromTheBeginning()
{
    auto& s = playerState();
    // These two are cleared before the loaded check, so they are cleared even when the start is
    // refused.
    s.gInsertIndex = 0;
    s.gLoopCurSectionSet = false;
    if (! checkSongLoaded() || player.isPlaying())
        return;

    sections.playState = 2;
    if (sections.getNumSections() > 0)
        player.setPosition (0, sections.startTime[0]);

    // When the navigator has no selected section to jump to (it returns false), the first segment
    // is appended from gToSection.
    if (! navigator.jumpToSelectedSectionNow())
        appendFirstSection();

    startPlayingTimers();

    // The stem mix is applied before play, and the stored rate and pitch are applied after it.
    host.reapplyStemMix();
    player.play();
    rateAndPitch.applyStoredValues();
    host.setPlayButtonState (true);
}

void SongTransport::appendFirstSection()
{
    auto& s = playerState();
    // With gToSection 0 and five sections, section 0's start and stop times go out and
    // gInsertIndex becomes 1. An index at or past the count appends nothing and leaves
    // gInsertIndex at gToSection.
    s.gInsertIndex = s.gToSection;
    int section = s.gInsertIndex;
    // A negative index shows a message and falls back to section 0.
    if (section < 0)
    {
        host.showMessage ("gInsertIndex < 0", "gInsertIndex < 0");
        section = 0;
    }
    if (section >= sections.getNumSections())
        return;

    request.sTime = sections.startTime[section];
    request.eTime = sections.stopTime[section];
    request.mov = sections.playState == 0 ? -1 : 0;
    player.startUsingSegMovie (&request);
    s.gInsertIndex += 1;
    // Kept in step so that a selection expiring during the first section restores this, not -1.
    s.gSavedInsertIndex = s.gInsertIndex;
}

void SongTransport::stopButtonClicked()
{
    host.clearTransportButtons();
    resetCurrentSong();
    host.reselectSetListRow();
}

void SongTransport::previousSongClicked()
{
    resetCurrentSong();
    host.selectPreviousRow();
}

void SongTransport::nextSongClicked()
{
    resetCurrentSong();
    host.selectNextRow();
}

void SongTransport::repeatClicked()
{
    auto& s = playerState();
    s.gLoopMode = ! s.gLoopMode;
    if (s.gLoopMode)
    {
        s.gLoopThisSection = true;
        // Loop mode loops whatever section is current, which may be -1 when no section is current.
        s.gLoopSectionIndex = s.gCurSectionIndex;
    }
    else
    {
        s.gLoopSectionIndex = -1;
        s.gLoopThisSection = false;
    }
    host.showLoopMode (s.gLoopMode);
}

void SongTransport::resetSongClicked()
{
    auto& s = playerState();
    rateAndPitch.resetWithinMix();
    host.resetMix();
    s.gAvControlSetRateValue = 1.0;
    s.gAvControlSetPitchValue = 0.0;
}

void SongTransport::timeBarDoubleClicked()
{
    // When not playing, this behaves like a play press. When playing, a pending jump target wins
    // over looping the current section.
    if (! player.isPlaying())
    {
        playButtonClicked();
        return;
    }
    if (playerState().gJumpToSectionIndex >= 0)
        navigator.jumpToSelectedSectionNow();
    else
        navigator.loopCurrentSection();
}

//==============================================================================
void SongTransport::endOfSongTick()
{
    auto& s = playerState();
    // While an alert shows, or above user level 2, the end of the song is never handled here.
    if (userState().gShowingAlert || host.getUserLevel() > 2)
        return;

    if (s.gLastJumpTime != 0)
    {
        // With a jump at counter 10000, ticks up to 11999 return early; a tick at 12100 clears the
        // mark and goes on.
        if (juce::Time::getMillisecondCounter() - s.gLastJumpTime < jumpSettleMs)
            return;
        s.gLastJumpTime = 0;
    }
    if (! s.gSongLoaded || ! player.hasMovie())
        return;

    const double position = player.getPosition (2);
    const double length = player.getMovieDuration (0);
    // For a length of 180.0, a position of 179.9 passes this check and 179.9 is treated as the
    // end.
    if (position < length - endTolerance)
        return;
    // When the hook returns true, the song is left to run on, as in a segue.
    if (holdsEndOfSong != nullptr && holdsEndOfSong())
        return;

    plog ("end of song at " + juce::String (position));
    // The timer is stopped first and only starts again through startPlayingTimers. Then the next
    // row is selected.
    stopTimer();
    player.stop();
    resetCurrentSong();
    host.selectNextRow();
    player.stop();
    host.clearTransportButtons();
}

void SongTransport::setMovTimeBox (double t)
{
    host.setTimeBarValue (t);
    const double length = player.getMovieDuration (0);
    // The labels are emptied when there is no movie, the length is zero or less, or the position
    // is negative.
    if (! player.hasMovie() || length <= 0 || player.getPosition (0) < 0)
    {
        host.setTimeLabels ({}, {});
        return;
    }

    double position = player.getPosition (2);
    // While paused, the given t is shown instead of the player's position.
    if (! player.isPlaying())
        position = t;
    host.setTimeBarPosition (position);
    // The remaining time subtracts the engine's gApparentPos, not the position shown beside it.
    host.setTimeLabels (formatTime (position), formatTime (length - movieEngine().gApparentPos));
}

juce::String SongTransport::formatTime (double seconds)
{
    // Negative values become 0 and fractions are cut off. 125.9 gives "02:05", and minutes do not
    // wrap, so 3725 gives "62:05".
    const int whole = juce::jmax (0, (int) seconds);
    return juce::String::formatted ("%02d:%02d", whole / 60, whole % 60);
}
