/*
 * Keeps the web remote and OSC endpoints, the list of allowed OSC senders and the stored PIN. They
 * are read from a juce::PropertiesFile when constructed and written back when changed. A null file
 * is tolerated everywhere: values then live only in memory. The setters ignore unusable ports and
 * unchanged values, save, and then call onChanged.
 */
#include "RemoteSettings.h"

namespace
{
    // Joins prefix and name into a property key, for example "remote" and "Port" give
    // "remotePort".
    juce::String key (const char* prefix, const char* name) { return juce::String (prefix) + name; }
}

RemoteSettings::RemoteSettings (juce::PropertiesFile* s) : settings (s)
{
    web = read ("remote", defaultWebPort);
    osc = read ("osc", defaultOscPort);
    // A stored sender list containing any address that does not parse is dropped entirely, leaving
    // no allowed senders.
    if (settings != nullptr)
        oscSenders = parseSenders (settings->getValue ("oscAllowedSenders")).value_or (juce::StringArray());
}

RemoteSettings::Endpoint RemoteSettings::read (const char* prefix, int defaultPort) const
{
    Endpoint e;
    e.port = defaultPort;
    if (settings == nullptr)
        return e;
    e.enabled = settings->getBoolValue (key (prefix, "Enabled"), false);
    e.network = settings->getBoolValue (key (prefix, "Network"), false);
    // A stored port that isUsablePort rejects keeps the default.
    if (const int port = settings->getIntValue (key (prefix, "Port"), defaultPort); isUsablePort (port))
        e.port = port;
    return e;
}

void RemoteSettings::write (const char* prefix, const Endpoint& e)
{
    if (settings == nullptr)
        return;
    settings->setValue (key (prefix, "Enabled"), e.enabled);
    settings->setValue (key (prefix, "Port"), e.port);
    settings->setValue (key (prefix, "Network"), e.network);
    settings->saveIfNeeded();
}

void RemoteSettings::setWeb (Endpoint e)
{
    // Unchanged values return early, with no save and no onChanged call.
    if (! isUsablePort (e.port) || e == web)
        return;
    web = e;
    write ("remote", web);
    if (onChanged != nullptr)
        onChanged();
}

void RemoteSettings::setOsc (Endpoint e)
{
    if (! isUsablePort (e.port) || e == osc)
        return;
    osc = e;
    write ("osc", osc);
    if (onChanged != nullptr)
        onChanged();
}

std::optional<juce::StringArray> RemoteSettings::parseSenders (const juce::String& typed)
{
    juce::StringArray addresses;
    // Tokens are split on commas and whitespace; runs of separators produce empty tokens, which
    // are skipped. Blank input gives an empty list, not a failure.
    for (const auto& token : juce::StringArray::fromTokens (typed, ", \t\r\n", {}))
    {
        if (token.isEmpty())
            continue;
        const auto address = NetworkAddress::parse (token.toStdString());
        // One unparseable token rejects the whole input.
        if (! address)
            return std::nullopt;
        // Addresses are stored in parsed canonical text, so two spellings of the same address are
        // kept once.
        addresses.addIfNotAlreadyThere (juce::String (address->toString()));
    }
    return addresses;
}

std::vector<NetworkAddress> RemoteSettings::getOscSenderAddresses() const
{
    std::vector<NetworkAddress> addresses;
    for (const auto& text : oscSenders)
        addresses.push_back (*NetworkAddress::parse (text.toStdString()));   // stored only when they parse
    return addresses;
}

bool RemoteSettings::setOscSenders (const juce::String& typed)
{
    const auto addresses = parseSenders (typed);
    // On false the previous sender list is kept unchanged.
    if (! addresses)
        return false;
    // An equal list still reports success but is not saved and does not notify.
    if (*addresses == oscSenders)
        return true;
    oscSenders = *addresses;
    if (settings != nullptr)
    {
        settings->setValue ("oscAllowedSenders", oscSenders.joinIntoString (", "));
        settings->saveIfNeeded();
    }
    if (onChanged != nullptr)
        onChanged();
    return true;
}

juce::String RemoteSettings::getStoredPin() const
{
    return settings != nullptr ? settings->getValue ("remotePin") : juce::String();
}

void RemoteSettings::storePin (const juce::String& pin)
{
    if (settings == nullptr)
        return;
    settings->setValue ("remotePin", pin);
    settings->saveIfNeeded();
}

void RemoteSettings::statusChanged()
{
    if (onStatusChanged != nullptr)
        onStatusChanged();
}
