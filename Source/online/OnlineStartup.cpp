/*
 * Runs the connectivity check first, then fetches the remote song list and returns the fetch's
 * result.
 */
#include "OnlineStartup.h"
#include "ConnectivityCheck.h"
#include "RemoteSongList.h"

namespace OnlineStartup
{
    bool checkConnectionAndFetchSongList (OnlinePrompts& prompts)
    {
        ConnectivityCheck::runAtStartup (prompts);
        return RemoteSongList::fetchSongList (prompts);
    }
}
