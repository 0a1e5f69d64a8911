#pragma once
#include <juce_gui_basics/juce_gui_basics.h>
#include "QuickTimeMovieComponent.h"

/** The movie window: the movie player component and a field for choosing a song's
    metadata file, which loads the song's movie from the same folder. */
class QuickTimeWindowWithFileBrowser3 : public juce::Component,
                                        public juce::FilenameComponentListener,
                                        public juce::ChangeBroadcaster
{
public:
    QuickTimeWindowWithFileBrowser3 (QuickTimeMovieComponent::MediaOpener opener, AudioOutput* output);
    ~QuickTimeWindowWithFileBrowser3() override;

    QuickTimeMovieComponent& getMovieComponent() { return movieComponent; }
    juce::FilenameComponent& getFileField() { return fileChooser; }

    /** Loads the song of a metadata file; false (with the message shown) when it cannot. */
    bool loadSongDataFile (const juce::File& songFile);

    /** Set once a song was loaded through the field. */
    bool songLoaded = false;

    std::function<void (const juce::String& title, const juce::String& message)> showMessage;

    void resized() override;
    void moved() override;

private:
    void filenameComponentChanged (juce::FilenameComponent*) override;

    QuickTimeMovieComponent movieComponent;
    juce::FilenameComponent fileChooser;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (QuickTimeWindowWithFileBrowser3)
};
