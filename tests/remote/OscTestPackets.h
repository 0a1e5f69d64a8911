/*
 * Builds OSC messages and whole serialised packets with liblo from a list of typed arguments, so
 * tests can send commands the way a controller would, either through liblo or as raw bytes on any
 * socket.
 */
#pragma once
#include <juce_core/juce_core.h>
#include <lo/lo.h>
#include <string>
#include <variant>
#include <vector>

/** OSC packets as a controller would send them, built with liblo. */
namespace OscTestPackets
{
    using Arg = std::variant<int, float, double, std::string, bool>;

    /* Maps each argument by its held type to the matching liblo adder; a bool becomes an OSC true
       or false tag carrying no data. The caller owns the returned message and must free it with
       lo_message_free. */
    inline lo_message message (const std::vector<Arg>& args)
    {
        lo_message m = lo_message_new();
        for (const auto& a : args)
        {
            if (auto* i = std::get_if<int> (&a))              lo_message_add_int32 (m, *i);
            else if (auto* f = std::get_if<float> (&a))       lo_message_add_float (m, *f);
            else if (auto* d = std::get_if<double> (&a))      lo_message_add_double (m, *d);
            else if (auto* s = std::get_if<std::string> (&a)) lo_message_add_string (m, s->c_str());
            else if (std::get<bool> (a))                      lo_message_add_true (m);
            else                                              lo_message_add_false (m);
        }
        return m;
    }

    inline std::vector<uint8_t> packet (const std::string& path, const std::vector<Arg>& args = {})
    {
        lo_message m = message (args);
        size_t size = 0;
        /* lo_message_serialise allocates a buffer holding the path and arguments and writes its
           length into size. */
        auto* bytes = static_cast<uint8_t*> (lo_message_serialise (m, path.c_str(), nullptr, &size));
        std::vector<uint8_t> result (bytes, bytes + size);
        /* The bytes are copied out first, so the liblo buffer can be freed with std::free and the
           message released before returning. */
        std::free (bytes);
        lo_message_free (m);
        return result;
    }
}
