#include "PracticeMixExportWindow.h"

PracticeMixExportWindow::PracticeMixExportWindow (std::shared_ptr<const MediaSource> media, PracticeMixOptions options,
                                                  juce::File file)
    : juce::ThreadWithProgressWindow ("Exporting " + file.getFileName(), true, true, 10000),
      exporter (std::move (media), std::move (options)), target (std::move (file))
{
}

void PracticeMixExportWindow::run()
{
    ok = exporter.writeTo (target, [this] (double fraction)
    {
        setProgress (fraction);
        return ! threadShouldExit();
    }, error);
}

void PracticeMixExportWindow::threadComplete (bool)
{
    // A Cancel pressed after the last block finds the file complete: it is kept and reported as done.
    if (onFinished != nullptr)
        onFinished (ok, error);
    delete this;
}
