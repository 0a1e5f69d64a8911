#pragma once
#include <juce_events/juce_events.h>
#include <juce_graphics/juce_graphics.h>
#include <deque>
#include <map>

/** Decoded score pages, kept so that a repaint or a scroll step never decodes a file again.
    Pages are decoded on a thread of their own, so a large page never holds up the window: get()
    answers at once and queues what it does not hold yet; onPagesDecoded follows on the message
    thread. A page is decoded anew only when its file changed (size or modification time).

    A page whose header declares more than ScorePageImage::maxPixels, or that is not the image its
    name claims, is never decoded: its file is deleted (so that it is fetched again) and
    onPageRefused says why. */
class ScoreImageCache : private juce::Thread,
                        private juce::AsyncUpdater
{
public:
    ScoreImageCache();
    ~ScoreImageCache() override;

    /** The decoded image of the file; invalid while it is being decoded, and when it is missing
        or was refused. Message thread. */
    juce::Image get (const juce::File& file);

    /** Called on the message thread after queued pages were decoded (or refused). */
    std::function<void()> onPagesDecoded;

    /** Called on the message thread for each refused page (its file deleted), with the reason. */
    std::function<void (const juce::File& page, const juce::String& reason, bool tooLarge)> onPageRefused;

    /** Whether a page is queued or being decoded. */
    bool isDecoding() const;

    /** How many files were decoded so far (for tests and the log). */
    int decodeCount() const noexcept { return decodes; }

    void clear();

private:
    struct Stamp
    {
        juce::int64 size = -1;
        juce::Time modified;

        static Stamp of (const juce::File& file) { return { file.getSize(), file.getLastModificationTime() }; }
        bool operator== (const Stamp& o) const { return size == o.size && modified == o.modified; }
    };

    struct Entry
    {
        Stamp stamp;
        juce::Image image;
        bool ready = false;
    };

    struct Refusal
    {
        juce::File page;
        juce::String reason;
        bool tooLarge;
    };

    void run() override;
    void handleAsyncUpdate() override;
    void decodeOne (const juce::File& file, const Stamp& stamp);

    juce::CriticalSection lock;
    std::map<juce::String, Entry> entries;
    std::deque<std::pair<juce::File, Stamp>> queue;
    std::vector<Refusal> refusals;
    bool busy = false;
    std::atomic<int> decodes { 0 };
};
