#pragma once
#include "online/DownloadState.h"
#include "online/RemoteSongListState.h"
#include "online/UserState.h"
#include "base/AppShellState.h"
#include "library/LibraryState.h"
#include "song/SongListState.h"

/** Every process-wide state the online services touch, reset before and after a test. */
struct OnlineTestState
{
    OnlineTestState() { resetAll(); }
    ~OnlineTestState() { resetAll(); }

    static void resetAll()
    {
        userState().reset();
        remoteSongListState().reset();
        downloadState().reset();
        libraryState().reset();
        appShell().reset();
        songListState().reset();
    }
};
