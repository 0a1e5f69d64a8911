#pragma once
#include <juce_core/juce_core.h>

/** The files under a folder, sub-folders included, each file once however many names lead to
    it. A symbolic link to a folder is followed only to a folder not walked yet that does not
    hold the starting folder, so a link to itself or to a parent neither loops nor walks the
    tree above. A file reached both directly and through a link is listed under its direct name. */
namespace FolderWalk
{
    /** Files whose names match the wildcard (as juce::File matches them), in no set order;
        hidden files included. Empty when the folder does not exist. */
    juce::Array<juce::File> findFiles (const juce::File& folder, const juce::String& wildcard = "*");
}
