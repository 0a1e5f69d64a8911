// libFuzzer target: any bytes as one OSC packet arriving at the remote's UDP port. The reader must
// refuse or read them, never crash, and what it reads must be a command the player can take.
#include "remote/OscCommand.h"
#include <cstdlib>
#include <cstring>

namespace
{
    const char* const actionIds[] = { "playPause", "stop", "nextSong", "previousSong", "nextSection", "previousSection",
                                      "go", "loopMode", "tempoUp", "tempoDown", "pitchUp", "pitchDown" };

    bool isKnownAction (const char* id)
    {
        for (auto* known : actionIds)
            if (id != nullptr && std::strcmp (id, known) == 0)
                return true;
        return false;
    }
}

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    const auto command = OscCommand::parsePacket (data, size);
    using Kind = OscCommand::Kind;
    if (command.kind != Kind::none && size > OscCommand::maxPacketBytes)
        std::abort();
    switch (command.kind)
    {
        case Kind::action:
            if (! isKnownAction (command.actionId))
                std::abort();
            break;
        case Kind::selectSong:
            if (command.value < 0 || command.value >= OscCommand::maxSongNumber)
                std::abort();
            break;
        case Kind::subscribe:
        case Kind::unsubscribe:
            if (command.value < 0 || command.value > 65535)
                std::abort();
            break;
        case Kind::none:
            break;
    }
    return 0;
}
