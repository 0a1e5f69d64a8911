#pragma once
#include <optional>
#include <string_view>

/** The remote's own files, compiled into the program: a fixed table from request path to
    embedded file. Nothing else is ever served, and no request reaches the file system. */
namespace RemotePage
{
    struct File
    {
        const void* data = nullptr;
        std::size_t size = 0;
        const char* mimeType = "";
    };

    std::optional<File> find (std::string_view requestPath);
}
