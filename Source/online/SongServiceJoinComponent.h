#pragma once
#include "ServiceDeployment.h"
#include <juce_gui_basics/juce_gui_basics.h>

/** "Song service": the address of the band's song service and "Join". The description is
    fetched off the message thread, its key's fingerprint is shown for the user to confirm, and
    only then is it kept. Message thread only. */
class SongServiceJoinComponent : public juce::Component
{
public:
    SongServiceJoinComponent();
    ~SongServiceJoinComponent() override;

    /** Asks the user to confirm a fetched service by its fingerprint; calls back with the answer.
        Replaced by tests. */
    std::function<void (const ServiceDeployment&, std::function<void (bool)>)> confirm;

    juce::TextEditor& getAddressField() { return address; }
    juce::TextButton& getJoinButton() { return join; }
    juce::Label& getStatusLabel() { return status; }

    /** The line under the field for a joined service. */
    static juce::String joinedText (const ServiceDeployment& deployment);

    static constexpr int preferredHeight = 56;

    /** On the first start of a player that has joined no service (and is not pointed elsewhere
        by the development variables), a window asks for the band's song service, once. */
    static void offerOnFirstStart (juce::PropertiesFile& settings);
    static bool shouldOfferJoin (const juce::PropertiesFile& settings);
    static constexpr const char* offeredKey = "song_service_join_offered";
    static constexpr const char* windowTitle = "Join your band's song service";
    void resized() override;

private:
    void joinClicked();
    void fetched (ServiceJoin::Result result);
    void confirmed (const ServiceDeployment& deployment, bool accepted);
    static void askTheUser (const ServiceDeployment& deployment, std::function<void (bool)> answer);

    juce::Label title { {}, "Song service" };
    juce::TextEditor address;
    juce::TextButton join { "Join" };
    juce::Label status;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SongServiceJoinComponent)
};
