#pragma once
#include "MediaSource.h"

/** Opens a song movie file as the player's media; nullptr with a reason when it cannot. */
std::shared_ptr<const MediaSource> openSongMedia (const juce::File& file, juce::String& error);
