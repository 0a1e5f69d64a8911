/*
 * Puts the library's search field, search icon, table and letter index into the library view group
 * and places them on the design canvas. The letter index, which the library owns, is named and
 * added to the main component at construction.
 */
#include "LibraryViewControls.h"

LibraryViewControls::LibraryViewControls (ControlCanvas& canvasToUse, SongLibrary& libraryToUse)
    : canvas (canvasToUse), library (libraryToUse)
{
    library.getAlphabetList().setName ("alphabet list");
    canvas.addChild (library.getAlphabetList());
}

void LibraryViewControls::registerAndPlace()
{
    auto& search = library.getSearchField();
    auto& icon = library.getSearchIconButton();
    auto& table = library.getLibraryTable();
    auto& letters = library.getAlphabetList();
    for (auto* c : std::initializer_list<juce::Component*> { &search, &icon, &table, &letters })
        canvas.views.add (*c, ViewSwitcher::Group::library);

    canvas.layout.place (search, { 140, 186, 300, 28 });
    canvas.layout.place (icon, { 446, 186, 28, 28 });
    canvas.layout.place (table, { 130, 224, 975, 536 });
    canvas.layout.place (letters, { 1110, 224, 40, 536 });
}
