/*
 * Holds the helpers that talk to the JACK server directly. One-off queries open a short-lived
 * client through ScopedClient, list ports by pattern and close again. Closing runs on a detached
 * thread with a timeout, so a close that hangs after the server is lost holds up only that thread.
 */
#include "JackPorts.h"
#include <thread>

namespace
{
    /** A client that lives for one look at the server's ports. */
    struct ScopedClient
    {
        ScopedClient() : client (JackPorts::openClient ("Quorvane ports")) {}
        ~ScopedClient() { JackPorts::closeClient (client, 500); }
        jack_client_t* const client;
    };

    juce::StringArray portsMatching (jack_client_t* client, const juce::String& pattern, unsigned long flags)
    {
        juce::StringArray names;
        // An empty pattern passes null, which lists every audio port with the given flags. The
        // array libjack returns ends with null and is freed with jack_free.
        if (const char** ports = jack_get_ports (client, pattern.isEmpty() ? nullptr : pattern.toRawUTF8(), JACK_DEFAULT_AUDIO_TYPE, flags))
        {
            for (auto** p = ports; *p != nullptr; ++p)
                names.add (juce::CharPointer_UTF8 (*p));
            jack_free (ports);
        }
        return names;
    }

    // Regex metacharacters are escaped so a client name matches literally: "a.b" becomes "a\.b".
    juce::String escapedForPattern (const juce::String& text)
    {
        juce::String escaped;
        for (auto c : text)
        {
            if (juce::String ("\\^$.|?*+()[]{}").containsChar (c))
                escaped << '\\';
            escaped << c;
        }
        return escaped;
    }

    juce::String clientOf (const juce::String& port) { return port.upToFirstOccurrenceOf (":", false, false); }

    // The player's own clients, including names with a "-" or " " suffix, are excluded so the
    // player never offers itself as a target.
    bool isPlayer (const juce::String& client)
    {
        return client == JackPorts::clientName || client.startsWith (juce::String (JackPorts::clientName) + "-")
            || client.startsWith (juce::String (JackPorts::clientName) + " ");
    }

    // Takes the digits after the last colon, so "player:out 12" gives 12.
    int outputNumber (const juce::String& fullName)
    {
        return fullName.fromLastOccurrenceOf (":", false, false).retainCharacters ("0123456789").getIntValue();
    }
}

jack_client_t* JackPorts::openClient (const char* name)
{
    // Empty handlers keep libjack's error and info messages out of the output.
    jack_set_error_function ([] (const char*) {});
    jack_set_info_function ([] (const char*) {});
    return jack_client_open (name, JackNoStartServer, nullptr);
}

bool JackPorts::closeClient (jack_client_t* client, int timeoutMs, std::function<void()> afterClose)
{
    if (client == nullptr)
        return true;
    // The event resets manually, and the returned value says whether the close finished within
    // timeoutMs. The thread runs on regardless, and afterClose runs only once the close has
    // returned.
    auto closed = std::make_shared<juce::WaitableEvent> (true);
    std::thread ([client, closed, afterClose = std::move (afterClose)]
    {
        jack_client_close (client);
        if (afterClose)
            afterClose();
        closed->signal();
    }).detach();
    return closed->wait (timeoutMs);
}

juce::StringArray JackPorts::inputPortsOf (jack_client_t* client, const juce::String& name)
{
    // The leading "^" and the trailing ":" limit the match to that exact client, not to clients
    // whose names merely contain it.
    return portsMatching (client, "^" + escapedForPattern (name) + ":", JackPortIsInput);
}

juce::StringArray JackPorts::clientsTakingAudio()
{
    ScopedClient session;
    if (session.client == nullptr)
        return {};
    juce::StringArray clients;
    for (auto& port : portsMatching (session.client, {}, JackPortIsInput))
        if (! isPlayer (clientOf (port)))
            clients.addIfNotAlreadyThere (clientOf (port));
    // "system" moves to the front when present; when it is absent, indexOf gives -1 and JUCE's
    // move does nothing.
    clients.move (clients.indexOf ("system"), 0);
    return clients;
}

juce::StringArray JackPorts::outputPorts()
{
    ScopedClient session;
    if (session.client == nullptr)
        return {};
    auto names = portsMatching (session.client, "^" + juce::String (clientName) + "(-[0-9]+)?:out [0-9]+$", JackPortIsOutput);
    // Ports are sorted by number, so "out 10" follows "out 2" rather than "out 1". The stable sort
    // keeps the listed order among equal numbers.
    std::stable_sort (names.begin(), names.end(), [] (const juce::String& a, const juce::String& b)
                      { return outputNumber (a) < outputNumber (b); });
    return names;
}

bool JackPorts::serverRuns()
{
    ScopedClient session;
    return session.client != nullptr;
}
