#include "JackCloseHang.h"
#include <jack/jack.h>
#include <juce_core/juce_core.h>
#include <dlfcn.h>
#include <atomic>

namespace
{
    std::atomic<int> armedHoldMs { 0 }, hung { 0 };
    juce::WaitableEvent released (true);
}

void JackCloseHang::armNext (int holdMs)
{
    released.reset();
    armedHoldMs = holdMs;
}

void JackCloseHang::release()
{
    armedHoldMs = 0;
    released.signal();
}

int JackCloseHang::count()
{
    return hung.load();
}

// Defined in the test program, this takes the place of libjack's for the engine's code as well.
extern "C" int jack_client_close (jack_client_t* client)
{
    using Close = int (*) (jack_client_t*);
    static const auto libjackClose = reinterpret_cast<Close> (dlsym (RTLD_NEXT, "jack_client_close"));
    if (const int holdMs = armedHoldMs.exchange (0); holdMs > 0)
    {
        ++hung;
        released.wait (holdMs);
        return -1;
    }
    return libjackClose (client);
}
