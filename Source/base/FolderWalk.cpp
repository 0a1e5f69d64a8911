/*
 * Walks a folder tree once. Real sub-folders are recursed at once; symbolic links to folders are
 * queued and walked afterwards, with everything under them marked indirect. Each matching file is
 * recorded with its canonical path. uniqueFiles emits direct finds before indirect ones and keeps
 * the first file per canonical path, so a file reached through links appears once, under a direct
 * name where one exists.
 */
#include "FolderWalk.h"
#include "FileIdentity.h"
#include <set>

namespace FolderWalk
{
    namespace
    {
        struct Found
        {
            juce::File file;
            juce::String canonical;
            bool direct;   // no symbolic link on the way from the starting folder
        };

        class Walk
        {
        public:
            Walk (const juce::File& start, const juce::String& pattern)
                : startFolder (FileIdentity::canonicalPath (start)), wildcard (pattern)
            {
                // Real folders first, so a file that a link also reaches keeps its direct name.
                walk (start, true);
                // An index rather than iterators, since push_back during a walk may reallocate the
                // vector.
                for (size_t i = 0; i < linkedFolders.size(); ++i)
                {
                    const auto linked = linkedFolders[i];   // walking it may add more
                    walk (linked, false);
                }
            }

            juce::Array<juce::File> uniqueFiles() const
            {
                std::set<juce::String> listed;
                juce::Array<juce::File> files;
                // Example: "a/x" found directly and "link/x" through a link share one canonical
                // path; the first pass lists "a/x", the second finds the path taken and skips
                // "link/x".
                for (bool direct : { true, false })
                    for (auto& f : found)
                        if (f.direct == direct && listed.insert (f.canonical).second)
                            files.add (f.file);
                return files;
            }

        private:
            /** Not walked yet, and not the starting folder or a folder above it. */
            bool mayWalk (const juce::String& canonical) const
            {
                // Example: starting at /m/songs, a link to /m is refused because the start lies
                // inside it, and a link back to /m/songs is refused because it is already walked.
                return walked.count (canonical) == 0 && ! juce::File (startFolder).isAChildOf (juce::File (canonical));
            }

            void walk (const juce::File& folder, bool direct)
            {
                const auto canonical = FileIdentity::canonicalPath (folder);
                if (! mayWalk (canonical))
                    return;
                walked.insert (canonical);

                // Links are not descended here; they arrive as entries and are sorted below.
                for (auto& entry : folder.findChildFiles (juce::File::findFilesAndDirectories, false, "*",
                                                          juce::File::FollowSymlinks::no))
                {
                    // isDirectory follows a link, so a link to a folder lands here and is queued
                    // rather than recursed. A matching file that is itself a link is recorded as
                    // indirect even in a real folder.
                    if (entry.isDirectory())
                    {
                        if (entry.isSymbolicLink())
                            linkedFolders.push_back (entry);
                        else
                            walk (entry, direct);
                    }
                    else if (entry.getFileName().matchesWildcard (wildcard, ! juce::File::areFileNamesCaseSensitive()))
                        found.push_back ({ entry, FileIdentity::canonicalPath (entry), direct && ! entry.isSymbolicLink() });
                }
            }

            const juce::String startFolder, wildcard;
            std::set<juce::String> walked;
            std::vector<juce::File> linkedFolders;
            std::vector<Found> found;
        };
    }

    juce::Array<juce::File> findFiles (const juce::File& folder, const juce::String& wildcard)
    {
        if (! folder.isDirectory())
            return {};
        return Walk (folder, wildcard).uniqueFiles();
    }
}
