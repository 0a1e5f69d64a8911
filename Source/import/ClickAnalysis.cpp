/*
 * Finds the count-in and click stems by file name and compares their lengths in seconds. When the
 * lengths differ, it scans the start of the click for sound to choose one of four song types.
 * countInKindFor maps those types to a count-in kind.
 */
#include "ClickAnalysis.h"
#include "base/PlayerLog.h"
#include "engine/WavFileReader.h"
#include <cmath>

namespace ClickAnalysis
{
    namespace
    {
        // A peak magnitude below this, as a fraction of full scale, counts as silent.
        constexpr double silenceLevel = 0.01;
        constexpr int blockSize = 4096;

        bool isCountInFile (const juce::String& fileName)
        {
            return fileName.endsWith (" INT CLK.wav") || fileName.containsIgnoreCase ("countin");
        }

        bool isClickFile (const juce::String& fileName)
        {
            return fileName.endsWith (" CLICK.wav") || fileName.containsIgnoreCase ("click");
        }
    }

    std::optional<double> getWavLength (const juce::File& wav)
    {
        juce::String error;
        auto reader = WavFileReader::open (wav, error);
        // A zero rate is refused here as well, since it is used as a divisor.
        if (reader == nullptr || reader->getSampleRate() <= 0)
        {
            plog ("*** getWavLength: " + error);
            return std::nullopt;
        }
        return (double) reader->getLengthInSamples() / reader->getSampleRate();
    }

    bool isClickSilent (const juce::File& wav, double numSecs)
    {
        juce::String error;
        auto reader = WavFileReader::open (wav, error);
        if (reader == nullptr)
        {
            plog ("*** isClickSilent: " + error);
            return false;
        }

        // Seconds become frames at the file's rate: 2.8 s at 48000 Hz is 134400 frames; negative
        // seconds read nothing.
        auto toRead = (juce::int64) (juce::jmax (0.0, numSecs) * reader->getSampleRate());
        // One block of storage holds every channel, each at its own blockSize offset.
        juce::HeapBlock<float> samples ((size_t) reader->getNumChannels() * blockSize);
        std::vector<float*> channels;
        for (int c = 0; c < reader->getNumChannels(); ++c)
            channels.push_back (samples.get() + c * blockSize);

        float magnitude = 0;
        while (toRead > 0)
        {
            const int got = reader->read (channels.data(), (int) juce::jmin ((juce::int64) blockSize, toRead));
            // A read that returns nothing, at the end or after an error, ends the scan with the
            // peak so far.
            if (got <= 0)
                break;
            for (auto* ch : channels)
                for (int i = 0; i < got; ++i)
                    magnitude = juce::jmax (magnitude, std::abs (ch[i]));
            toRead -= got;
        }
        plog ("*** click magnitude = " + juce::String (magnitude));
        return magnitude < silenceLevel;
    }

    int getSongType (const juce::StringArray& stemPaths)
    {
        juce::String countInPath, clickPath;
        for (auto& path : stemPaths)
        {
            const auto fileName = juce::File (path).getFileName();
            // A name matching both tests counts as the count-in; when several names match, the
            // last one wins.
            if (isCountInFile (fileName))
                countInPath = path;
            else if (isClickFile (fileName))
                clickPath = path;
        }

        const auto countInLength = countInPath.isEmpty() ? std::nullopt : getWavLength (juce::File (countInPath));
        const auto clickLength = clickPath.isEmpty() ? std::nullopt : getWavLength (juce::File (clickPath));
        if (! countInLength || ! clickLength)
        {
            plog ("No intro click and/or click track !");
            return noCountInOrClick;
        }
        plog ("*** ciLen = " + juce::String (*countInLength) + ", clickLen = " + juce::String (*clickLength));

        // Lengths within one second of each other are treated as the same.
        if (std::abs (*countInLength - *clickLength) < 1.0)
            return countInAsLongAsClick;

        // Only the first 70% of the count-in is scanned: a 4 s count-in checks the click's first
        // 2.8 s.
        const double numSecs = 0.7 * *countInLength;
        plog ("*** reduced length = " + juce::String (numSecs));
        return isClickSilent (juce::File (clickPath), numSecs) ? clickSilentDuringCountIn : clickPlaysDuringCountIn;
    }

    int countInKindFor (int songType)
    {
        return songType == clickSilentDuringCountIn || songType == clickPlaysDuringCountIn
                   || songType == countInAsLongAsClick ? 1 : 2;
    }
}
