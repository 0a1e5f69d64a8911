#pragma once
#include "OnlinePrompts.h"

/** The start-up decision whether the program is online, and the control document through
    which the operators set the login endpoint and speak to one program version. */
namespace ConnectivityCheck
{
    constexpr int exitCodeDeclinedOffline = 234;

    /** True when the text's first line is "ok", ignoring case. */
    bool isPingAnswer (const juce::String& text);

    /** Reads the ping file at the root of the storage bucket: true when it answers "ok". */
    bool pingServer();

    /** One instruction of the control document. */
    struct Instruction
    {
        juce::String action, msg1, msg2;

        bool isShowMessage() const  { return action.equalsIgnoreCase ("show_message"); }
        bool isForceUpgrade() const { return action.equalsIgnoreCase ("force_upgrade"); }
    };

    /** What the control document says to one program version. */
    struct ControlDocument
    {
        juce::String authUrl;                          ///< empty when missing or unparsable
        std::optional<Instruction> instruction;        ///< the version's own member, when present
        juce::Array<Instruction> notConnectedInfo;     ///< "notconinfo": logged only
    };

    /** Parses a control document's body for the given program version. */
    ControlDocument parseControlDocument (const juce::String& body, const juce::String& programVersion);

    /** Shows the instruction's alert where its action asks for one; ends the process with 0
        after a forced upgrade. */
    void applyInstruction (const Instruction& instruction, OnlinePrompts& prompts);

    /** The whole start-up step: sets gHaveNetworkConnection from the ping, asks whether to go on
        offline (ending with exit code 234 on "cancel"), and when online sets gAuthUrl from the
        built-in default and then from the control document, acting on this version's instruction.
        A login endpoint an operator configured wins over the control document's, and one that is
        not an http(s) address is never taken. Every request has the network time-out: a server
        that does not answer counts as no connection (ping) or no document. */
    void runAtStartup (OnlinePrompts& prompts);
}
