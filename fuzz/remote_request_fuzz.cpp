// libFuzzer target: any bytes as what a browser sends the web remote (a command message, a login
// body, a Cookie header, a Host header, an Origin and Host pair). Nothing may crash, and whatever
// is accepted must be within the bounds the player relies on.
#include "remote/RemoteProtocol.h"
#include <cmath>
#include <cstdlib>
#include <string_view>

namespace
{
    void require (bool condition)
    {
        if (! condition)
            std::abort();
    }

    bool isAlphanumeric (char c)
    {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
    }

    void checkCommand (std::string_view input)
    {
        const auto command = RemoteProtocol::parseCommand (input);
        if (! command)
            return;
        require (input.size() <= RemoteProtocol::maxMessageBytes);
        using Kind = RemoteProtocol::Command::Kind;
        switch (command->kind)
        {
            case Kind::action:
                require (! command->actionId.empty() && command->actionId.size() <= RemoteProtocol::maxActionIdLength);
                for (const char c : command->actionId)
                    require (isAlphanumeric (c));
                break;
            case Kind::selectSong:
                require (command->songIndex >= 0 && command->songIndex <= 9999);
                break;
            case Kind::masterLevel:
                require (std::isfinite (command->level) && command->level >= 0.0 && command->level <= 1.0);
                break;
        }
    }

    void checkPin (std::string_view input)
    {
        if (const auto pin = RemoteProtocol::parsePin (input))
        {
            require (pin->size() == (size_t) RemoteProtocol::pinLength);
            for (const char c : *pin)
                require (c >= '0' && c <= '9');
        }
    }

    void checkCookies (std::string_view input)
    {
        const auto token = RemoteProtocol::sessionFromCookies (input);
        require (token.empty() || token.size() == RemoteProtocol::sessionTokenLength);
        require (token.empty() || input.find (token) != std::string_view::npos);
        for (const char c : token)
            require ((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'));
    }

    const RemoteProtocol::OwnHost& ownHost()
    {
        static const auto own = []
        {
            RemoteProtocol::OwnHost o;
            o.names = { "localhost", "band-laptop", "band-laptop.local" };
            for (const char* address : { "127.0.0.1", "::1", "192.168.1.20", "2001:db8::20" })
                o.addresses.push_back (*NetworkAddress::parse (address));
            o.port = 8920;
            return o;
        }();
        return own;
    }

    bool isHostCharacter (char c)
    {
        return isAlphanumeric (c) || c == '.' || c == '-' || c == ':' || c == '[' || c == ']';
    }

    /** A Host the player takes is one of its names or addresses, then its port: nothing else. */
    void checkHost (std::string_view host)
    {
        if (! RemoteProtocol::isOwnHost (host, ownHost()))
            return;
        constexpr std::string_view port = ":8920";
        require (host.size() > port.size() && host.substr (host.size() - port.size()) == port);
        for (const char c : host)
            require (isHostCharacter (c));
        const auto name = host.substr (0, host.size() - port.size());
        if (name.front() == '[')
            require (name.back() == ']' && NetworkAddress::parse (name.substr (1, name.size() - 2)));
    }
}

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    const std::string_view input (reinterpret_cast<const char*> (data), size);
    checkCommand (input);
    checkPin (input);
    checkCookies (input);
    checkHost (input);

    // The first line as the Origin, the rest as the Host.
    const auto split = input.find ('\n');
    const auto origin = input.substr (0, split);
    const auto host = split == std::string_view::npos ? std::string_view() : input.substr (split + 1);
    if (RemoteProtocol::isSameOrigin (origin, host) && ! origin.empty())
        require (origin.size() > host.size());   // a scheme always comes before the host it names
    checkHost (host);
    return 0;
}
