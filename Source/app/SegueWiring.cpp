/*
 * Serves as the segue controller's host. nextSongOfSegue decides whether the selected set-list row
 * segues into a playable song whose movie exists, and builds that song's plan. takeOverSegue later
 * makes that song current without reopening its movie. The constructor lends the transport a
 * holdsEndOfSong hook into the controller, and the destructor clears it so the transport cannot
 * call into a destroyed object. lastRefusal persists across repeated queries so that the log does
 * not fill with repeats.
 */
#include "SegueWiring.h"
#include "PlayerHost.h"
#include "base/PlayerLog.h"
#include "library/SetList.h"
#include "library/SongListModel.h"
#include "mixer/StoredSongMix.h"
#include "player/PlayerController.h"
#include "player/QuickTimeMovieComponent.h"
#include "song/SongFileText.h"
#include "song/SongLoader.h"
#include "song/SongMetadataReader.h"

SegueWiring::SegueWiring (Parts p, SongPreload::Opener opener)
    : parts (std::move (p)), controller (parts.player, parts.output, parts.sections, std::move (opener), *this)
{
    parts.controller.getTransport().holdsEndOfSong = [this] { return controller.holdsEndOfSong(); };
}

SegueWiring::~SegueWiring()
{
    parts.controller.getTransport().holdsEndOfSong = nullptr;
}

// Returns nothing when the row does not segue, when the next song may not be played, or when its
// movie file is absent. Each refusal goes through logRefusal.
std::optional<SegueController::NextSong> SegueWiring::nextSongOfSegue()
{
    auto& list = parts.setList;
    const int row = list.getSelectedRow();
    auto& model = list.getModel();
    if (! list.seguesAfter (row))
        return {};

    const int nextRow = list.rowAfter (row);
    const auto& song = model.getRow (nextRow);
    // Playing on needs the same right as pressing play (asked here without a dialog).
    if (! SongListModel::isSongPlayable (song.songId))
    {
        logRefusal ("segue: the user may not play the next song: " + song.songId);
        return {};
    }
    const juce::File songFile (song.songPath);
    // The song text is read once and captured by value in firstSegment. The sections can then be
    // worked out later, for a song length known only when the movie opens.
    const auto text = SongFileText::loadText (songFile);
    const auto movieFile = movieFileFor (songFile, movieNameFromText (text));
    if (! movieFile.existsAsFile())
    {
        logRefusal ("segue: the next song's movie is missing: " + song.songPath);
        return {};
    }

    SegueController::NextSong next;
    next.songPath = song.songPath;
    next.row = nextRow;
    next.plan.movieFile = movieFile;
    // Returns the first section's start and stop; a song without sections gives (0, 0).
    next.plan.firstSegment = [text] (double songSeconds)
    {
        SectionModelData sections;
        SongMetadata::readSections (text, songSeconds, sections);
        if (sections.getNumSections() == 0)
            return std::pair<double, double>();
        return std::pair<double, double> (sections.startTime[0], sections.stopTime[0]);
    };

    // Without a settings callback, or when it returns null, the plan's mix, rate, pitch and
    // silenced tracks are left as NextSong's defaults.
    if (auto* stored = settings != nullptr ? settings() : nullptr)
    {
        const auto mix = StoredSongMix::read (*stored, song.songId, song.stemNames.size());
        // Levels are sampled now, when the next song is chosen, not at the moment of the join.
        const auto pairLevels = currentPairLevels();
        next.plan.applyMix = [mix, pairLevels] (EngineMovie& movie)
        {
            mix.applyTo (movie);
            // The output pairs keep their levels across the join (they belong to the rig, not the song).
            for (int pair = OutputPairs::monitorPair; pair <= OutputPairs::maxPairs; ++pair)
                movie.setPairVolume (pair, pairLevels[(size_t) pair]);
        };
        next.plan.rate = mix.rate;
        next.plan.pitchCents = mix.pitchCents;
        next.silenced = mix.silencedTracks();
    }
    return next;
}

std::array<int, OutputPairs::maxPairs + 1> SegueWiring::currentPairLevels()
{
    std::array<int, OutputPairs::maxPairs + 1> levels;
    // Each pair defaults to 256. When a movie is being served, its volumes replace the entries
    // from monitorPair through maxPairs, and lower entries keep 256.
    levels.fill (256);
    if (auto* movie = parts.player.serviceMovie())
        for (int pair = OutputPairs::monitorPair; pair <= OutputPairs::maxPairs; ++pair)
            levels[(size_t) pair] = movie->getPairVolume (pair);
    return levels;
}

void SegueWiring::logRefusal (const juce::String& line)
{
    // Asked again while the song plays: each reason goes into the log once.
    if (line != lastRefusal)
        plog (line);
    // Stored even when unchanged, so only consecutive repeats are suppressed: reasons A, B, A log
    // three lines.
    lastRefusal = line;
}

void SegueWiring::takeOverSegue (SongPreload::Movies movies, const SegueController::NextSong& song)
{
    // The metadata, sections and strips as a load reads them; the movie is the one already playing.
    auto shared = std::make_shared<SongPreload::Movies> (std::move (movies));
    // The adopter is set only for the getFileData call below, so that load takes the movie already
    // playing instead of opening the file. It is cleared right after, which leaves later loads
    // unaffected. Movies sits in a shared_ptr because std::function needs a copyable lambda.
    parts.playerHost.adoptOnNextOpen ([this, shared, silenced = song.silenced] (const juce::File& movieFile)
    {
        return parts.controller.getTransport().adoptPlayingMovie (movieFile, std::move (*shared), silenced);
    });
    const bool loaded = getFileData (song.songPath, parts.sections, parts.playerHost, false);
    parts.playerHost.adoptOnNextOpen (nullptr);
    // On failure the row is selected again as an ordinary selection, and the transport is not told
    // to continue.
    if (! loaded)
    {
        plog ("segue: the next song's data could not be read; the song is stopped");
        parts.setList.selectRow (song.row);
        return;
    }

    // Reached only after a successful load, so the transport resumes with the adopted movie and
    // the new song's data in place.
    parts.controller.getTransport().continueWithAdoptedSong();
    // Current from here on, as a selection makes it: Save Mix, play rights and the score name it.
    parts.setList.takeOverRow (song.row);
    if (songShown != nullptr)
        songShown();
}
