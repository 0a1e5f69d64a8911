#pragma once
#include "OnlinePrompts.h"

/** The online steps early in the main component's construction, in their order. */
namespace OnlineStartup
{
    /** The connectivity check (with the offline question), the control document when online, and
        the remote song list. Returns whether the song list step succeeded, which decides whether the
        saved user is logged in later. Does not return when the user declines to run offline, when
        the control document forces an upgrade, or when there is no song list at all. */
    bool checkConnectionAndFetchSongList (OnlinePrompts& prompts);
}
