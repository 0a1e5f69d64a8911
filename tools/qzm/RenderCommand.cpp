/*
 * Implements qzm render: it parses the options after SONG and OUT into a RenderRequest, checks the
 * output path, opens the song, checks the requested ranges and routed tracks against it, then
 * hands both to OfflineRender::renderToWav. Each option parser fills one part of the request and
 * returns false on a malformed value, which parseOptions turns into the error text. Bad arguments
 * exit 2, and failures of files or rendering exit 1.
 */
#include "RenderCommand.h"
#include "OutputFile.h"
#include "engine/SongMedia.h"
#include "engine/AudioFileOutput.h"
#include <iostream>

namespace RenderCommand
{
    namespace
    {
        bool parseNumber (const juce::String& text, double& value)
        {
            // Only digits, dots, signs and exponent letters are allowed, so names, inner spaces,
            // "inf" and "nan" are rejected before conversion; an overflowing "1e999" fails the
            // finite check.
            auto t = text.trim();
            if (t.isEmpty() || ! t.containsOnly ("0123456789.-+eE"))
                return false;
            value = t.getDoubleValue();
            return std::isfinite (value);
        }

        // Bounds are inclusive, and the value is then cast to the field's type; --rate 4 passes
        // while 4.01 fails.
        template <typename Value>
        bool parseBounded (const juce::String& text, double low, double high, Value& value)
        {
            double v = 0;
            if (! parseNumber (text, v) || v < low || v > high)
                return false;
            value = (Value) v;
            return true;
        }

        bool parseTrack (const juce::String& text, int& track)
        {
            double v = 0;
            // Tracks are whole numbers from 1: "2" and "2.0" give 2, while "0" and "1.5" fail.
            if (! parseNumber (text, v) || v < 1 || v != std::floor (v))
                return false;
            track = (int) v;
            return true;
        }

        bool parseSegments (const juce::String& text, RenderRequest& request)
        {
            // Each comma-separated item is split at its first '-', so "1.5-3" runs from 1.5 s to 3
            // s and a negative start cannot be written.
            for (auto& item : juce::StringArray::fromTokens (text, ",", {}))
            {
                double from = 0, to = 0;
                if (! parseNumber (item.upToFirstOccurrenceOf ("-", false, false), from)
                    || ! parseNumber (item.fromFirstOccurrenceOf ("-", false, false), to) || from < 0 || to <= from)
                    return false;
                // Ranges are kept in the order given.
                request.ranges.push_back ({ from, to });
            }
            // At least one range is required.
            return ! request.ranges.empty();
        }

        bool parseTrackVolume (const juce::String& text, RenderRequest& request)
        {
            int track = 0;
            double gain = 0;
            // "2=0.5" sets track 2 to gain 0.5; the gain has no upper bound, and a later value for
            // the same track replaces the earlier one.
            if (! parseTrack (text.upToFirstOccurrenceOf ("=", false, false), track)
                || ! parseNumber (text.fromFirstOccurrenceOf ("=", false, false), gain) || gain < 0)
                return false;
            request.trackVolumes[track] = (float) gain;
            return true;
        }

        /** TRACK=PAIRS[,TRACK=PAIRS...], the pairs as "1+3" or main, monitor, both. */
        bool parseOutputs (const juce::String& text, RenderRequest& request)
        {
            const auto items = juce::StringArray::fromTokens (text, ",", {});
            for (auto& item : items)
            {
                int track = 0;
                const auto pairs = OutputPairs::fromText (item.fromFirstOccurrenceOf ("=", false, false));
                // Each item needs an '=' with a valid track before it, and the text after it must
                // be accepted by OutputPairs::fromText.
                if (! item.contains ("=") || ! parseTrack (item.upToFirstOccurrenceOf ("=", false, false), track) || ! pairs)
                    return false;
                // A later item for the same track replaces its routing.
                request.trackOutputs[track] = *pairs;
            }
            return ! items.isEmpty();
        }

        bool parseMutes (const juce::String& text, RenderRequest& request)
        {
            for (auto& item : juce::StringArray::fromTokens (text, ",", {}))
            {
                int track = 0;
                if (! parseTrack (item, track))
                    return false;
                // Mutes accumulate, so --mute 1,3 mutes tracks 1 and 3, and a repeated track is
                // listed twice.
                request.mutedTracks.push_back (track);
            }
            return true;
        }
    }

    bool parseOptions (const juce::StringArray& options, RenderRequest& request, juce::String& error)
    {
        // Every option takes exactly one value, so options are read as name and value pairs, and a
        // name left last without a value is reported.
        for (int i = 0; i < options.size(); i += 2)
        {
            const auto& name = options[i];
            if (i + 1 >= options.size())
            {
                error = name + " needs a value";
                return false;
            }
            const auto& value = options[i + 1];
            bool ok = false;

            // Repeated scalar options keep the last value, while --segments and --mute add to what
            // earlier ones gave.
            if (name == "--segments")          ok = parseSegments (value, request);
            else if (name == "--rate")         ok = parseBounded (value, 0.25, 4.0, request.rate);
            else if (name == "--pitch")        ok = parseBounded (value, -2400.0, 2400.0, request.pitchCents);
            else if (name == "--volume")       ok = parseBounded (value, 0.0, 16.0, request.volume);
            else if (name == "--track-volume") ok = parseTrackVolume (value, request);
            else if (name == "--mute")         ok = parseMutes (value, request);
            else if (name == "--solo")         ok = parseTrack (value, request.soloTrack);
            else if (name == "--bus" || name == "--out") ok = parseOutputs (value, request);
            else if (name == "--monitor-volume")
                ok = parseBounded (value, 0.0, 16.0, request.pairVolumes[OutputPairs::monitorPair]);
            else
            {
                error = "unknown option " + name;
                return false;
            }

            if (! ok)
            {
                // A value that a parser rejected is quoted back as it was given.
                error = "bad value for " + name + ": '" + value + "'";
                return false;
            }
        }
        return true;
    }

    int run (const juce::StringArray& args)
    {
        // SONG and OUT are positional and come first, and everything after them is options.
        if (args.size() < 2)
        {
            std::cerr << "usage: qzm " << synopsis << "\n";
            return 2;
        }

        RenderRequest request;
        juce::String error;
        // Options are parsed before any file is touched, so a bad option never deletes temporaries
        // or opens the song.
        if (! parseOptions (juce::StringArray (args.begin() + 2, args.size() - 2), request, error))
        {
            std::cerr << "qzm render: " << error << "\n";
            return 2;
        }

        const auto cwd = juce::File::getCurrentWorkingDirectory();
        const auto song = cwd.getChildFile (args[0]);
        const auto target = cwd.getChildFile (args[1]);
        // The song is the only input, so rendering over the song itself or into a folder is
        // refused.
        const auto badOutput = OutputFile::problemWith (target, { song });
        if (badOutput.isNotEmpty())
        {
            std::cerr << "qzm render: " << badOutput << "\n";
            return 1;
        }

        auto media = openSongMedia (song, error);
        if (media == nullptr)
        {
            std::cerr << "qzm render: " << error << "\n";
            return 1;
        }

        const double length = (double) media->getLengthInSamples() / media->getSampleRate();
        // The small tolerance lets a range end exactly at the song's length despite rounding, as
        // 0-180 does on a song of 180 s.
        for (auto [from, to] : request.ranges)
            if (to > length + 1.0e-9)
            {
                std::cerr << "qzm render: range " << from << "-" << to << " ends after the song (" << length << " s)\n";
                return 2;
            }

        // parseTrack already ensures track 1 or higher, so only the upper end is checked here;
        // --out 5=main on a four-track song exits 2.
        for (auto [track, pairs] : request.trackOutputs)
            if (track > media->getNumTracks())
            {
                std::cerr << "qzm render: --out names track " << track << " but the song has " << media->getNumTracks() << "\n";
                return 2;
            }

        AudioFileOutput::deleteLeftoverTemporaries (target.getParentDirectory());   // of renders that were killed
        // The error string is reused to carry the render's failure reason.
        if (! OfflineRender::renderToWav (media, request, target, error))
        {
            std::cerr << "qzm render: " << error << "\n";
            return 1;
        }
        return 0;
    }
}
