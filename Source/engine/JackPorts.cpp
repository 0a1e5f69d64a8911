#include "JackPorts.h"
#include <jack/jack.h>

namespace
{
    /** A client that lives for one look at the server's ports. */
    struct ScopedClient
    {
        ScopedClient() : client (openQuietly()) {}
        ~ScopedClient() { if (client != nullptr) jack_client_close (client); }
        jack_client_t* const client;

        // Asking while no server runs is routine (the player polls for one coming back): no noise.
        static jack_client_t* openQuietly()
        {
            jack_set_error_function ([] (const char*) {});
            return jack_client_open ("Quorvane ports", JackNoStartServer, nullptr);
        }
    };

    /** Port names matching a pattern, in the server's order. */
    juce::StringArray portsMatching (jack_client_t* client, const juce::String& pattern)
    {
        juce::StringArray names;
        if (const char** ports = jack_get_ports (client, pattern.toRawUTF8(), JACK_DEFAULT_AUDIO_TYPE, JackPortIsOutput))
        {
            for (auto** p = ports; *p != nullptr; ++p)
                names.add (juce::CharPointer_UTF8 (*p));
            jack_free (ports);
        }
        return names;
    }

    /** The server adds "-01" and so on to a client name already taken. */
    juce::String ourPorts (const juce::String& portPattern)
    {
        return "^" + juce::String (JackPorts::clientName) + "(-[0-9]+)?:" + portPattern + "$";
    }

    int outputNumber (const juce::String& fullName)
    {
        return fullName.fromLastOccurrenceOf (":", false, false).retainCharacters ("0123456789").getIntValue();
    }
}

int JackPorts::nameOutputs()
{
    ScopedClient session;
    if (session.client == nullptr)
        return -1;
    int renamed = 0;
    for (auto& name : portsMatching (session.client, ourPorts ("out_[0-9]+")))
        if (auto* port = jack_port_by_name (session.client, name.toRawUTF8()))
            if (jack_port_rename (session.client, port, ("out " + juce::String (outputNumber (name))).toRawUTF8()) == 0)
                ++renamed;
    return renamed;
}

namespace
{
    juce::StringArray outputsInOrder (jack_client_t* client)
    {
        auto names = portsMatching (client, ourPorts ("out[ _][0-9]+"));
        std::stable_sort (names.begin(), names.end(), [] (const juce::String& a, const juce::String& b)
                          { return outputNumber (a) < outputNumber (b); });
        return names;
    }
}

juce::StringArray JackPorts::outputPorts()
{
    ScopedClient session;
    return session.client != nullptr ? outputsInOrder (session.client) : juce::StringArray();
}

void JackPorts::connectOutputsToSystem()
{
    ScopedClient session;
    if (session.client == nullptr)
        return;
    juce::StringArray playback;
    if (const char** ports = jack_get_ports (session.client, nullptr, JACK_DEFAULT_AUDIO_TYPE, JackPortIsPhysical | JackPortIsInput))
    {
        for (auto** p = ports; *p != nullptr; ++p)
            playback.add (juce::CharPointer_UTF8 (*p));
        jack_free (ports);
    }
    const auto outputs = outputsInOrder (session.client);
    for (int i = 0; i < juce::jmin (outputs.size(), playback.size()); ++i)
        jack_connect (session.client, outputs[i].toRawUTF8(), playback[i].toRawUTF8());   // EEXIST when already wired
}

void JackPorts::disconnectOutputs()
{
    ScopedClient session;
    if (session.client == nullptr)
        return;
    for (auto& output : outputsInOrder (session.client))
        if (const char** wired = jack_port_get_all_connections (session.client, jack_port_by_name (session.client, output.toRawUTF8())))
        {
            for (auto** p = wired; *p != nullptr; ++p)
                jack_disconnect (session.client, output.toRawUTF8(), *p);
            jack_free (wired);
        }
}

bool JackPorts::serverRuns()
{
    ScopedClient session;
    return session.client != nullptr;
}
