#pragma once

/** libjack's close of a client whose server has gone can hang for good (seen on a stage machine
    after a score of server restarts, the program's window frozen). It happens too rarely to wait
    for, so the tests' program stands in for libjack's close (JackCloseHang.cpp) and can make the
    next one hang as libjack's would: it never closes the client, and returns only when released
    or after holdMs (so that a test of a program that waits for it fails rather than freezes). */
namespace JackCloseHang
{
    /** The next jack_client_close of this process hangs. */
    void armNext (int holdMs);

    /** Ends a hanging close (the client stays open for good), and arms none. */
    void release();

    /** Closes that have hung so far. */
    int count();
}
