/*
 * Maps a request path to an embedded file through a fixed four-row table, matched exactly and
 * case-sensitively.
 */
#include "RemotePage.h"
#include "ui/EmbeddedResource.h"

std::optional<RemotePage::File> RemotePage::find (std::string_view path)
{
    struct Entry { std::string_view path; const char* resource; const char* mimeType; };
    static constexpr Entry table[] = {
        { "/",               "remote_page.html", "text/html; charset=utf-8" },
        { "/index.html",     "remote_page.html", "text/html; charset=utf-8" },
        { "/remote.js",      "remote_page.js",   "text/javascript; charset=utf-8" },
        { "/remote.css",     "remote_page.css",  "text/css; charset=utf-8" },
    };
    for (const auto& entry : table)
        if (entry.path == path)
        {
            const auto resource = EmbeddedResource::find (entry.resource);
            // A listed path whose resource is not in the build gives nothing, the same as an
            // unknown path. The server then answers 404.
            if (! resource.exists())
                return std::nullopt;
            return File { resource.data, resource.size, entry.mimeType };
        }
    return std::nullopt;
}
