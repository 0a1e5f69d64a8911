#pragma once
#include <juce_gui_extra/juce_gui_extra.h>
#include "MainComponent.h"

/** Keeps the floating video window in step with the application's foreground state. */
class appStateTimer : public juce::Timer
{
public:
    void timerCallback() override;

    /** One step of the rule: show while in front and wanted, hide while in the background. */
    static void apply (bool applicationInFront);
};

/** The program's single document window; it owns the main component. */
class HelloWorldWindow : public juce::DocumentWindow,
                         public juce::ApplicationCommandTarget
{
public:
    explicit HelloWorldWindow (juce::Time startTime);
    ~HelloWorldWindow() override;

    void closeButtonPressed() override;
    void moved() override;
    void resized() override;
    void focusGained (FocusChangeType) override;

    juce::ApplicationCommandTarget* getNextCommandTarget() override;
    void getAllCommands (juce::Array<juce::CommandID>& commands) override;
    void getCommandInfo (juce::CommandID commandID, juce::ApplicationCommandInfo& result) override;
    bool perform (const InvocationInfo& info) override;

    MainComponent* getMainComponent() const { return dynamic_cast<MainComponent*> (getContentComponent()); }

private:
    void placeFloatingVideoWindow();

    std::unique_ptr<appStateTimer> stateTimer;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (HelloWorldWindow)
};
