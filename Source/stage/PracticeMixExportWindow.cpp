/*
 * Ties a PracticeMixExport to a progress window: launch starts the worker thread, run writes the
 * file while feeding the bar and watching for Cancel, and threadComplete logs and reports the
 * result, then deletes the object.
 */
#include "PracticeMixExportWindow.h"
#include "base/PlayerLog.h"

PracticeMixExportWindow::PracticeMixExportWindow (std::shared_ptr<const MediaSource> media, PracticeMixOptions options,
                                                  juce::File file)
    : juce::ThreadWithProgressWindow ("Exporting " + file.getFileName(), true, true, 10000),
      exporter (std::move (media), std::move (options)), target (std::move (file))
{
}

void PracticeMixExportWindow::launch()
{
    plog ("*** practice mix export started: " + target.getFullPathName());
    launchThread();
}

void PracticeMixExportWindow::run()
{
    // Returning false once the thread is asked to exit makes writeTo stop before its next block.
    ok = exporter.writeTo (target, [this] (double fraction)
    {
        setProgress (fraction);
        return ! threadShouldExit();
    }, error);
}

void PracticeMixExportWindow::threadComplete (bool)
{
    // A Cancel pressed after the last block finds the file complete: it is kept and reported as done.
    if (ok)
        plog ("*** practice mix export finished: " + target.getFullPathName());
    else
        plog ("*** practice mix export " + juce::String (error == "cancelled" ? "cancelled" : "failed: " + error));
    if (onFinished != nullptr)
        onFinished (ok, error);
    // onFinished has already run; nothing may touch the object after this.
    delete this;
}
