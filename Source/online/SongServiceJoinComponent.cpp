/*
 * Joins a band's song service, both as a settings row and as a dialog shown once on first start.
 * Join or Return disables the button, fetches the service description on a detached thread, and
 * hands the result back to the message thread with callAsync. A failed fetch re-enables Join and
 * shows the error. A good one goes to confirm, which by default shows the key's fingerprint in an
 * OK/Cancel box. Only an accepted deployment is stored and logged, and the status asks for a
 * restart. Both asynchronous hops hold a SafePointer, so a component deleted meanwhile is skipped.
 */
#include "SongServiceJoinComponent.h"
#include "DeploymentConfig.h"
#include "base/PlayerLog.h"
#include <thread>

SongServiceJoinComponent::SongServiceJoinComponent()
    : confirm (&SongServiceJoinComponent::askTheUser)
{
    address.setTextToShowWhenEmpty ("https://songs.example.org/", juce::Colours::grey);
    address.onReturnKey = [this] { joinClicked(); };
    join.onClick = [this] { joinClicked(); };
    status.setFont (juce::Font (12.0f));

    // A stored deployment puts its joining address in the field and joinedText in the status.
    // Without one, the field is empty and the status names the local service.
    const auto joined = ServiceDeployment::loadStored();
    address.setText (joined ? joined->joinedFrom : juce::String(), false);
    status.setText (joined ? joinedText (*joined) : juce::String ("Not joined: the player uses the song service on this computer"),
                    juce::dontSendNotification);

    for (auto* c : std::initializer_list<juce::Component*> { &title, &address, &join, &status })
        addAndMakeVisible (c);
}

SongServiceJoinComponent::~SongServiceJoinComponent() = default;

juce::String SongServiceJoinComponent::joinedText (const ServiceDeployment& deployment)
{
    // Uses the service's name when the description has one, otherwise the address it was joined
    // from. The fingerprint is cut to its first 19 characters and followed by "...".
    return "Joined \"" + (deployment.name.isNotEmpty() ? deployment.name : deployment.joinedFrom)
           + "\", key " + deployment.keyFingerprint().substring (0, 19) + "...";
}

void SongServiceJoinComponent::joinClicked()
{
    // onReturnKey reaches this even while a request is running. The disabled button makes a second
    // request impossible until fetched or confirmed enables it again.
    if (! join.isEnabled())
        return;
    join.setEnabled (false);
    status.setText ("Asking " + address.getText().trim() + "...", juce::dontSendNotification);

    // The request may take the network's whole timeout: never on the message thread.
    std::thread ([typed = address.getText(), safe = juce::Component::SafePointer<SongServiceJoinComponent> (this)]
    {
        // Runs on the worker thread with the field's text as typed, untrimmed; the status line
        // above shows it trimmed.
        auto result = ServiceJoin::fetch (typed);
        // The result is moved into the message-thread callback. If the component was deleted
        // first, the result is dropped.
        juce::MessageManager::callAsync ([safe, result = std::move (result)]() mutable
        {
            if (safe != nullptr)
                safe->fetched (std::move (result));
        });
    }).detach();
}

void SongServiceJoinComponent::fetched (ServiceJoin::Result result)
{
    // Without a deployment, result.error is shown and Join can be pressed again.
    if (! result.deployment)
    {
        join.setEnabled (true);
        status.setText (result.error, juce::dontSendNotification);
        return;
    }
    // A copy is taken because the confirmation answers asynchronously, after result is gone; the
    // callback captures it by value.
    const auto deployment = *result.deployment;
    confirm (deployment, [safe = juce::Component::SafePointer<SongServiceJoinComponent> (this), deployment] (bool accepted)
    {
        if (safe != nullptr)
            safe->confirmed (deployment, accepted);
    });
}

void SongServiceJoinComponent::confirmed (const ServiceDeployment& deployment, bool accepted)
{
    // Join stays disabled while the question is open, so only one confirmation can be pending at a
    // time.
    join.setEnabled (true);
    if (! accepted)
    {
        status.setText ("Not joined", juce::dontSendNotification);
        return;
    }
    // A failed store leaves nothing logged and shows the error; the previously stored deployment,
    // if any, is what loadStored keeps returning.
    const auto stored = deployment.store();
    if (stored.failed())
    {
        status.setText ("Could not keep the song service: " + stored.getErrorMessage(), juce::dontSendNotification);
        return;
    }
    plog ("joined the song service " + deployment.joinedFrom + ", key " + deployment.keyFingerprint());
    status.setText (joinedText (deployment) + " - restart the player to log in there", juce::dontSendNotification);
}

void SongServiceJoinComponent::askTheUser (const ServiceDeployment& deployment, std::function<void (bool)> answer)
{
    // In this box, result 1 is the "Join" button. Cancel or Escape gives 0, which answers false.
    juce::AlertWindow::showOkCancelBox (
        juce::MessageBoxIconType::QuestionIcon, "Join this song service?",
        "\"" + deployment.name + "\" at " + deployment.joinedFrom
            + "\n\nIts key's fingerprint is\n" + deployment.keyFingerprint()
            + "\n\nJoin only if it is the fingerprint your band's operator gave you.",
        "Join", "Cancel", nullptr,
        juce::ModalCallbackFunction::create ([answer] (int result) { answer (result == 1); }));
}

void SongServiceJoinComponent::resized()
{
    // The top row is 28 pixels: the title takes 110 on the left, Join takes 70 on the right, and
    // the address fills the rest. The status gets everything below, so preferredHeight 56 leaves
    // it 28.
    auto area = getLocalBounds();
    auto row = area.removeFromTop (28);
    title.setBounds (row.removeFromLeft (110));
    join.setBounds (row.removeFromRight (70).reduced (2));
    address.setBounds (row.reduced (0, 2));
    status.setBounds (area);
}

bool SongServiceJoinComponent::shouldOfferJoin (const juce::PropertiesFile& settings)
{
    // No offer is made when either development variable points elsewhere, when the flag says it
    // was already offered, or when a deployment is stored.
    const bool pointedElsewhere = DeploymentConfig::valueOrDefault ("QV_STORAGE_BASE", {}).isNotEmpty()
                               || DeploymentConfig::valueOrDefault ("QV_LOGIN_URL", {}).isNotEmpty();
    return ! pointedElsewhere && ! settings.getBoolValue (offeredKey) && ! ServiceDeployment::loadStored();
}

void SongServiceJoinComponent::offerOnFirstStart (juce::PropertiesFile& settings)
{
    if (! shouldOfferJoin (settings))
        return;
    // The flag is saved before the window opens, so closing it without joining still counts as the
    // one offer.
    settings.setValue (offeredKey, true);
    settings.saveIfNeeded();

    struct Offer : juce::Component
    {
        Offer()
        {
            intro.setText ("Type the address of your band's song service, as its operator gave it to you, and press Join. "
                           "Without one, close this window: the player uses the song service on this computer. "
                           "The settings window has this field too.", juce::dontSendNotification);
            intro.setJustificationType (juce::Justification::topLeft);
            addAndMakeVisible (intro);
            addAndMakeVisible (join);
            // 80 + 56 = 136 pixels: an 8-pixel margin, 64 for the intro, 56 for the join row, and
            // 8 more of margin.
            setSize (560, 80 + preferredHeight);
        }
        void resized() override
        {
            auto area = getLocalBounds().reduced (8);
            intro.setBounds (area.removeFromTop (64));
            join.setBounds (area);
        }
        juce::Label intro;
        SongServiceJoinComponent join;
    };

    juce::DialogWindow::LaunchOptions options;
    options.dialogTitle = windowTitle;
    // The dialog owns the Offer. launchAsync returns at once, so the settings are already saved
    // when the user answers.
    options.content.setOwned (new Offer());
    options.useNativeTitleBar = true;
    options.escapeKeyTriggersCloseButton = true;
    options.launchAsync();
}
