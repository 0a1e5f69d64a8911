/*
 * Keeps decoded score pages keyed by full path, with a background thread doing the decoding. get()
 * returns a ready image when the file's size and modification time match the stored stamp.
 * Otherwise it records a fresh entry, queues the file and wakes the thread. run() takes queued
 * files one at a time, and decodeOne stores a result only if the entry still has the same stamp,
 * deletes refused pages and posts an async update. That update delivers refusals and
 * onPagesDecoded on the message thread. lock guards entries, queue, refusals and busy.
 */
#include "ScoreImageCache.h"
#include "ScorePageImage.h"
#include "base/PlayerLog.h"

ScoreImageCache::ScoreImageCache() : juce::Thread ("score page decoder")
{
}

ScoreImageCache::~ScoreImageCache()
{
    cancelPendingUpdate();
    // A page within the limit decodes in well under a second.
    stopThread (-1);
}

juce::Image ScoreImageCache::get (const juce::File& file)
{
    const juce::ScopedLock sl (lock);
    if (! file.existsAsFile())
    {
        // Dropping the entry means a file that reappears is decoded anew.
        entries.erase (file.getFullPathName());
        return {};
    }

    const auto stamp = Stamp::of (file);
    auto& entry = entries[file.getFullPathName()];
    // With the same stamp, a pending entry returns an invalid image and is not queued a second
    // time.
    if (entry.stamp == stamp)
        return entry.ready ? entry.image : juce::Image();

    // An older queued item for this path may still be decoded, but decodeOne discards its result
    // because the stamp differs.
    entry = { stamp, {}, false };
    queue.emplace_back (file, stamp);
    // The thread starts on the first page that needs decoding.
    if (! isThreadRunning())
        startThread();
    notify();
    return {};
}

bool ScoreImageCache::isDecoding() const
{
    const juce::ScopedLock sl (lock);
    return busy || ! queue.empty();
}

void ScoreImageCache::clear()
{
    const juce::ScopedLock sl (lock);
    entries.clear();
    queue.clear();
}

void ScoreImageCache::run()
{
    while (! threadShouldExit())
    {
        std::pair<juce::File, Stamp> next;
        {
            const juce::ScopedLock sl (lock);
            // busy is set under the same lock as the pop, so isDecoding never sees an empty queue
            // while a page is taken but not yet marked busy.
            busy = ! queue.empty();
            if (busy)
            {
                next = queue.front();
                queue.pop_front();
            }
        }
        // A default File means nothing was taken; the thread sleeps until notify() wakes it.
        if (next.first == juce::File())
        {
            wait (-1);
            continue;
        }
        decodeOne (next.first, next.second);
    }
}

void ScoreImageCache::decodeOne (const juce::File& file, const Stamp& stamp)
{
    // Decoding runs outside the lock, so get() on the message thread is never blocked by it.
    const auto decoded = ScorePageImage::decode (file);
    ++decodes;

    // A page that cannot be shown goes, so that the next visit of its part fetches it again.
    using Problem = ScorePageImage::Problem;
    const bool refused = decoded.problem == Problem::tooLarge || decoded.problem == Problem::notTheClaimedImage;
    if (refused)
    {
        plog ("*** score page refused and removed, " + decoded.refusal + ": " + file.getFileName());
        file.deleteFile();
    }

    {
        const juce::ScopedLock sl (lock);
        const auto found = entries.find (file.getFullPathName());
        // Dropped when the cache was cleared or the file changed again meanwhile.
        if (found != entries.end() && found->second.stamp == stamp)
        {
            found->second.image = decoded.image;
            found->second.ready = true;
        }
        if (refused)
            refusals.push_back ({ file, decoded.refusal, decoded.problem == Problem::tooLarge });
        busy = false;
    }
    // Called after every decode; the AsyncUpdater folds several calls into one callback.
    triggerAsyncUpdate();
}

void ScoreImageCache::handleAsyncUpdate()
{
    std::vector<Refusal> refused;
    {
        const juce::ScopedLock sl (lock);
        // Swapped out under the lock, and the callbacks run after it is released, so they may call
        // get() or clear().
        refused.swap (refusals);
    }
    for (auto& r : refused)
        if (onPageRefused)
            onPageRefused (r.page, r.reason, r.tooLarge);
    if (onPagesDecoded)
        onPagesDecoded();
}
