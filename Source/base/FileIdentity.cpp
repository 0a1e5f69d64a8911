/*
 * On POSIX, compares files by device and inode from stat, so hard and symbolic links to one file
 * match, and canonical paths come from realpath, whose malloc'd buffer is freed here. On Windows,
 * canonicalPath returns the plain full path, so identity there is a case-insensitive path
 * comparison of an existing file.
 */
#include "FileIdentity.h"
#if ! JUCE_WINDOWS
 #include <climits>
 #include <cstdlib>
 #include <sys/stat.h>
#endif

namespace FileIdentity
{
    juce::String canonicalPath (const juce::File& file)
    {
       #if ! JUCE_WINDOWS
        if (char* resolved = ::realpath (file.getFullPathName().toRawUTF8(), nullptr))
        {
            const auto path = juce::String::fromUTF8 (resolved);
            std::free (resolved);
            return path;
        }
       #endif
        return file.getFullPathName();
    }

    bool isSameFile (const juce::File& a, const juce::File& b)
    {
       #if JUCE_WINDOWS
        return a.exists() && canonicalPath (a).equalsIgnoreCase (canonicalPath (b));
       #else
        struct stat sa {}, sb {};
        return ::stat (a.getFullPathName().toRawUTF8(), &sa) == 0 && ::stat (b.getFullPathName().toRawUTF8(), &sb) == 0
            && sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
       #endif
    }
}
