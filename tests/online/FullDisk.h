#pragma once
#include <juce_core/juce_core.h>
#include <fcntl.h>
#include <sys/mount.h>
#include <unistd.h>

/** A small file system (tmpfs) mounted over a folder for the life of the object; fill() then takes
    its last free byte, so every later write into the folder fails for lack of space while files
    can still be created empty. Mounting needs root: isMounted() is false elsewhere. */
class FullDisk
{
public:
    explicit FullDisk (juce::File folderToCover, const char* size = "size=512k") : folder (std::move (folderToCover))
    {
        folder.createDirectory();
        mounted = ::mount ("tmpfs", folder.getFullPathName().toRawUTF8(), "tmpfs", 0, size) == 0;
    }

    ~FullDisk()
    {
        if (mounted)
            ::umount2 (folder.getFullPathName().toRawUTF8(), MNT_DETACH);
    }

    bool isMounted() const { return mounted; }

    /** Writes a filler file until the file system is full. */
    void fill() const
    {
        const int fd = ::open (folder.getChildFile ("filler").getFullPathName().toRawUTF8(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        if (fd < 0)
            return;
        char block[4096] = {};
        while (::write (fd, block, sizeof (block)) > 0) {}
        while (::write (fd, block, 1) > 0) {}
        ::close (fd);
    }

private:
    juce::File folder;
    bool mounted = false;
};
