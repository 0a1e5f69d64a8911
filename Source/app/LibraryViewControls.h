#pragma once
#include "ControlCanvas.h"
#include "library/SongLibrary.h"

/** The Library view: the title search with its icon, the library table and its letter index. */
class LibraryViewControls
{
public:
    LibraryViewControls (ControlCanvas& canvas, SongLibrary& library);

    void registerAndPlace();

private:
    ControlCanvas& canvas;
    SongLibrary& library;
};
