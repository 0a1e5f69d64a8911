/*
 * Checks that CommandQueue hands commands pushed from any thread to its handler on the JUCE
 * message thread, in order and up to a fixed capacity, and that clear() discards what is waiting.
 */
#include <gtest/gtest.h>
#include "remote/CommandQueue.h"
#include "LogCapture.h"
#include <numeric>
#include <thread>

TEST (CommandQueue, CommandsReachTheMessageThreadInOrderAndAFloodIsDroppedWithOneLine)
{
    LogCapture log;
    std::vector<int> handled;
    bool onMessageThread = true;
    CommandQueue<int> queue (16, "test", [&] (const int& n)
    {
        onMessageThread = onMessageThread && juce::MessageManager::getInstance()->isThisTheMessageThread();
        handled.push_back (n);
    });

    int taken = 0;
    // With capacity 16, 1000 pushes made before the message loop runs leave 16 taken and the rest
    // refused.
    std::thread sender ([&] { for (int n = 0; n < 1000; ++n) taken += queue.push (n) ? 1 : 0; });
    sender.join();
    EXPECT_EQ (taken, 16);
    juce::MessageManager::getInstance()->runDispatchLoopUntil (100);
    std::vector<int> firstSixteen (16);
    std::iota (firstSixteen.begin(), firstSixteen.end(), 0);
    EXPECT_EQ (handled, firstSixteen);
    EXPECT_TRUE (onMessageThread);
    // The flood is reported as one log line naming the queue and the count waiting.
    EXPECT_EQ (log.lines(), juce::StringArray ({ "test: 1 command dropped: they came faster than the player takes them (16 waiting)" }));

    // Room again once the message thread has taken them.
    EXPECT_TRUE (queue.push (1000));
    juce::MessageManager::getInstance()->runDispatchLoopUntil (100);
    EXPECT_EQ (handled.back(), 1000);
}

TEST (CommandQueue, AClearedQueueRunsNothingOfWhatWaited)
{
    int handled = 0;
    CommandQueue<int> queue (4, "test", [&] (const int&) { ++handled; });
    queue.push (1);
    queue.push (2);
    // Commands pushed but not yet run are discarded, so the handler never runs.
    queue.clear();
    juce::MessageManager::getInstance()->runDispatchLoopUntil (100);
    EXPECT_EQ (handled, 0);
}
