#pragma once

/** The commands of the "Pro Options" menu. */
namespace CommandIDs
{
    enum
    {
        openSetlist    = 0x200011,
        saveSetlist    = 0x200012,
        convCorvel     = 0x200013,
        updateSettings = 0x200014
    };
}
