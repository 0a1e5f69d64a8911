#pragma once
#include <juce_core/juce_core.h>

/** This program's ports on the JACK server, reached through libjack beside the framework's
    JACK device (which keeps its client to itself). Message thread only; each call opens a
    short-lived client of its own on the server the environment names (JACK_DEFAULT_SERVER). */
namespace JackPorts
{
    /** The client name the framework's JACK device registers (set where the build enables JACK). */
    constexpr const char* clientName = "Quorvane";

    /** Gives the player's output ports the names of their outputs: the framework's "out_N"
        becomes "out N". Ports already named are left alone. Returns how many were renamed,
        or -1 when no server answers. */
    int nameOutputs();

    /** Wires output N to the system's playback port N, for every output that has one. */
    void connectOutputsToSystem();

    /** Takes every wire off the player's output ports (a rig wired by hand wires them itself). */
    void disconnectOutputs();

    /** The full names of the player's output ports in output order ("Quorvane:out 1", ...). */
    juce::StringArray outputPorts();

    /** True when a JACK server accepts clients. */
    bool serverRuns();
}
