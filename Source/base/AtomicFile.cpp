/*
 * Replaces a file whole. The bytes go to a uniquely named temporary beside the target; the
 * temporary is flushed, its size is checked, and it is renamed over the target. The name ends in
 * ".pid<id>.tmp", so isLeftover and deleteLeftovers can read back which process wrote it. They
 * delete only temporaries whose writer has ended or that carry no id. syncToDisk serves writers
 * that fill their own temporaries and must force them to disk before renaming.
 */
#include "AtomicFile.h"
#if JUCE_WINDOWS
 #include <windows.h>
#else
 #include <cerrno>
 #include <csignal>
 #include <fcntl.h>
 #include <unistd.h>
#endif

namespace AtomicFile
{
    namespace
    {
        const juce::String extension (".tmp");
        const juce::String processTag (".pid");

        juce::int64 currentProcessId()
        {
           #if JUCE_WINDOWS
            return (juce::int64) GetCurrentProcessId();
           #else
            return (juce::int64) ::getpid();   // asked each time: a forked child writes under its own id
           #endif
        }

        bool isRunning (juce::int64 processId)
        {
           #if JUCE_WINDOWS
            // When the process cannot be opened, an access-denied failure means it exists under
            // another user, so it counts as running; any other failure counts as gone.
            const auto process = OpenProcess (SYNCHRONIZE, FALSE, (DWORD) processId);
            if (process == nullptr)
                return GetLastError() == ERROR_ACCESS_DENIED;
            const bool running = WaitForSingleObject (process, 0) == WAIT_TIMEOUT;
            CloseHandle (process);
            return running;
           #else
            // Signal 0 delivers nothing; it only asks whether the id names a process.
            return ::kill ((pid_t) processId, 0) == 0 || errno == EPERM;   // EPERM: alive, another user's
           #endif
        }

        /** The writer's process id from a temporary's name; 0 when the name carries none. */
        juce::int64 writerOf (const juce::File& temporary)
        {
            const auto stem = temporary.getFileNameWithoutExtension();
            // Example: stem "tmpwrite_ab12.pid4321" (".tmp" already removed) gives the digits
            // "4321" after the last ".pid", so the writer is 4321.
            const int tag = stem.lastIndexOf (processTag);
            if (tag < 0)
                return 0;
            const auto digits = stem.substring (tag + processTag.length());
            // Eighteen digits always fit in an int64; any other form yields 0, which isLeftover
            // treats as left over.
            if (digits.isEmpty() || digits.length() > 18 || ! digits.containsOnly ("0123456789"))
                return 0;
            return digits.getLargeIntValue();
        }
    }

    juce::File temporaryFor (const juce::File& target, const juce::String& prefix)
    {
        return target.getSiblingFile (prefix + juce::Uuid().toString() + processTag + juce::String (currentProcessId()) + extension);
    }

    bool isLeftover (const juce::File& temporary)
    {
        const auto writer = writerOf (temporary);
        // Temporaries of this process are never left over, so a clean on one thread leaves a write
        // on another alone.
        return writer <= 0 || (writer != currentProcessId() && ! isRunning (writer));
    }

    juce::Result replaceWithText (const juce::File& target, const juce::String& text)
    {
        return replaceWithData (target, text.toRawUTF8(), text.getNumBytesAsUTF8());
    }

    juce::Result replaceWithData (const juce::File& target, const void* data, size_t numBytes)
    {
        const auto folder = target.getParentDirectory();
        if (! folder.isDirectory())
            return juce::Result::fail ("The folder " + folder.getFullPathName() + " does not exist");

        juce::TemporaryFile temp (target, temporaryFor (target));
        bool written = false;
        {
            // The stream lives in its own block, so it is closed before the size check and the
            // rename below.
            juce::FileOutputStream out (temp.getFile());
            written = out.openedOk() && out.write (data, numBytes);
            out.flush();   // on POSIX this is an fsync
            written = written && out.getStatus().wasOk();
        }

        // A short last write leaves no error behind, only a short file.
        if (written && temp.getFile().getSize() == (juce::int64) numBytes && temp.overwriteTargetFileWithTemporary())
            return juce::Result::ok();
        // Reached when opening, writing, flushing, the size check or the rename failed; the
        // TemporaryFile deletes its file as it goes out of scope.
        return juce::Result::fail ("Could not write " + target.getFullPathName());
    }

    bool syncToDisk (const juce::File& file)
    {
       #if JUCE_WINDOWS
        return file.existsAsFile();   // the rename there is not the same guarantee anyway
       #else
        // Opened read-only only to get a descriptor for fsync; a file that cannot be opened
        // reports false.
        const int fd = ::open (file.getFullPathName().toRawUTF8(), O_RDONLY);
        if (fd < 0)
            return false;
        const bool synced = ::fsync (fd) == 0;
        ::close (fd);
        return synced;
       #endif
    }

    int deleteLeftovers (const juce::File& folder, const juce::String& prefix)
    {
        int deleted = 0;
        // Only files directly in the folder named prefix*.tmp are considered, so
        // "tmpwrite_x.pid12.tmp" is a candidate but another writer kind's temporaries are not.
        for (const auto& entry : juce::RangedDirectoryIterator (folder, false, prefix + "*" + extension, juce::File::findFiles))
            if (isLeftover (entry.getFile()) && entry.getFile().deleteFile())
                ++deleted;
        return deleted;
    }
}
