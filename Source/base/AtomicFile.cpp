#include "AtomicFile.h"
#include <fcntl.h>
#include <unistd.h>

namespace AtomicFile
{
    namespace
    {
        const juce::String extension (".tmp");
    }

    juce::File temporaryFor (const juce::File& target, const juce::String& prefix)
    {
        return target.getSiblingFile (prefix + juce::Uuid().toString() + extension);
    }

    juce::Result replaceWithText (const juce::File& target, const juce::String& text)
    {
        const auto folder = target.getParentDirectory();
        if (! folder.isDirectory())
            return juce::Result::fail ("The folder " + folder.getFullPathName() + " does not exist");

        juce::TemporaryFile temp (target, temporaryFor (target));
        bool written = false;
        {
            juce::FileOutputStream out (temp.getFile());
            written = out.openedOk() && out.writeText (text, false, false, nullptr);
            out.flush();   // on POSIX this is an fsync
            written = written && out.getStatus().wasOk();
        }

        if (written && temp.getFile().getSize() == (juce::int64) text.getNumBytesAsUTF8()
              && temp.overwriteTargetFileWithTemporary())
            return juce::Result::ok();
        return juce::Result::fail ("Could not write " + target.getFullPathName());
    }

    bool syncToDisk (const juce::File& file)
    {
       #if JUCE_WINDOWS
        return file.existsAsFile();   // the rename there is not the same guarantee anyway
       #else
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
        for (const auto& entry : juce::RangedDirectoryIterator (folder, false, prefix + "*" + extension, juce::File::findFiles))
            if (entry.getFile().deleteFile())
                ++deleted;
        return deleted;
    }
}
