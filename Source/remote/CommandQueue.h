#pragma once
#include "LogThrottle.h"
#include <juce_events/juce_events.h>
#include <deque>
#include <mutex>

/** Commands from the remote's receiving threads to the message thread, where the handler runs
    them in the order they came. Bounded: what arrives while the queue is full is dropped, so a
    flood can neither grow memory nor bury the message thread in work, and the log says so once
    per flood (with a count) rather than once per command. Any thread may push. */
template <typename Command>
class CommandQueue : private juce::AsyncUpdater
{
public:
    using Handler = std::function<void (const Command&)>;

    /** logPrefix starts the line about dropped commands ("remote", "OSC"). */
    CommandQueue (std::size_t capacityToUse, const juce::String& logPrefix, Handler handlerToUse)
        : capacity (capacityToUse), handler (std::move (handlerToUse)),
          dropped (std::chrono::seconds (10), [logPrefix, capacityToUse] (int n)
          {
              return logPrefix + ": " + juce::String (n) + (n == 1 ? " command" : " commands")
                   + " dropped: they came faster than the player takes them (" + juce::String ((int) capacityToUse) + " waiting)";
          })
    {
    }

    ~CommandQueue() override { cancelPendingUpdate(); }

    /** False when the queue is full and the command was dropped. */
    bool push (Command command)
    {
        bool queued = false;
        {
            std::lock_guard<std::mutex> guard (lock);
            if (waiting.size() < capacity)
            {
                waiting.push_back (std::move (command));
                queued = true;
            }
        }
        if (! queued)
        {
            dropped.event();
            return false;
        }
        triggerAsyncUpdate();   // after the command is queued, so the message thread finds it
        return true;
    }

    /** Forgets what waits (a server that stops). */
    void clear()
    {
        std::lock_guard<std::mutex> guard (lock);
        waiting.clear();
    }

private:
    void handleAsyncUpdate() override
    {
        std::deque<Command> ready;
        {
            std::lock_guard<std::mutex> guard (lock);
            ready.swap (waiting);
        }
        for (const auto& command : ready)
            handler (command);
        dropped.flush();
    }

    const std::size_t capacity;
    const Handler handler;
    LogThrottle dropped;
    std::mutex lock;
    std::deque<Command> waiting;

    JUCE_DECLARE_NON_COPYABLE (CommandQueue)
};
