#pragma once
#include <atomic>
#include <functional>

/** Progress reporting and cancelling for long song builds (import and conversion dialogs). */
struct BuildProgress
{
    /** Called on the building thread with the fraction done, 0 to 1. */
    std::function<void (double)> onProgress;

    /** When set and it becomes true, the build stops, leaves no file behind and fails. */
    const std::atomic<bool>* cancel = nullptr;

    bool isCancelled() const { return cancel != nullptr && cancel->load(); }
};
