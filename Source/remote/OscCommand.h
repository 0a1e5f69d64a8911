#pragma once
#include "NetworkAddress.h"
#include <cstddef>
#include <lo/lo.h>
#include <string>
#include <vector>

/** What one OSC message asks the player to do, read defensively from what arrives over UDP.

    Plain C++ on liblo (and the system's address reader), so that tests and the fuzz target drive exactly the code the
    server runs. Anything that is not one of the addresses below, with the arguments it takes,
    becomes `none` and is ignored.

      /quorvane/play, /stop, /next, /previous, /go, /loop, /section/next, /section/previous,
      /tempo/up, /tempo/down, /key/up, /key/down      no argument, or one number: a button that
                                                      sends 1 on press and 0 on release acts once
      /quorvane/song/select i                         set list row as the list numbers it, from 1
      /quorvane/subscribe [i], /quorvane/unsubscribe [i]   the port to send the state to
                                                      (default: the port the message came from) */
struct OscCommand
{
    enum class Kind { none, action, selectSong, subscribe, unsubscribe };

    Kind kind = Kind::none;
    const char* actionId = nullptr;   ///< for `action`: a key map action id (static text)
    int value = 0;                    ///< `selectSong`: row from 0; (un)subscribe: port, 0 = the sender's

    static constexpr std::size_t maxPacketBytes = 1024;
    static constexpr std::size_t maxAddressBytes = 64;
    static constexpr int maxSongNumber = 10000;

    /** A message liblo has already taken apart. */
    static OscCommand parse (const char* path, const char* types, lo_arg** argv, int argc);
    /** Raw bytes of one UDP packet; bundles are not taken. */
    static OscCommand parsePacket (const void* data, std::size_t size);

    /** Whether a message from this IP address may act (and subscribe): this computer always;
        another only when the network was chosen and the address is one of the allowed senders,
        since OSC carries no password. */
    static bool acceptsSender (const std::string& ipAddress, bool network, const std::vector<NetworkAddress>& allowedSenders);
};
