#pragma once
#include <juce_core/juce_core.h>
#include <jack/jack.h>
#include <functional>

/** Questions to the JACK server about ports and clients. Message thread only; the calls
    without a client open a short-lived one of their own on the server the environment names
    (JACK_DEFAULT_SERVER). */
namespace JackPorts
{
    /** The name the player's client asks for (the server adds "-01" and so on when taken). */
    constexpr const char* clientName = "Quorvane";

    /** A client on a running server (none is started), or nullptr. Opening one while no
        server runs is routine (the player polls for one coming back), so libjack's complaints
        about it are silenced. */
    jack_client_t* openClient (const char* name);

    /** Closes a client on a thread of its own, waiting for it at most timeoutMs: where libjack's
        close hangs (it can, once the server has gone) the client is left behind rather than the
        caller. afterClose runs on that thread once the close has returned. True when it has. */
    bool closeClient (jack_client_t* client, int timeoutMs, std::function<void()> afterClose = {});

    /** The audio input ports of a client, in the server's order ("system:playback_1", ...). */
    juce::StringArray inputPortsOf (jack_client_t* client, const juce::String& clientName);

    /** The clients other than the player that take audio in, the system's playback first. */
    juce::StringArray clientsTakingAudio();

    /** The full names of the player's output ports in output order ("Quorvane:out 1", ...). */
    juce::StringArray outputPorts();

    /** True when a JACK server accepts clients. */
    bool serverRuns();
}
