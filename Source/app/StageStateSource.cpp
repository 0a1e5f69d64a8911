/*
 * Builds a StageState snapshot from the main window's controls and the shared player state.
 * collect reads the set list rows and selection, then the title, position, length and sections
 * only while a song is loaded, then rate, transport, loop mode, tempo, key, master level and
 * palette. collectSections writes the section list and the current section index into the state
 * collect passes it.
 */
#include "StageStateSource.h"
#include "player/PlayerState.h"
#include "ui/SkinColours.h"

namespace
{
    StageState::Palette skinPalette()
    {
        // The colours the main window's time bar, time box and title are drawn with.
        return { gCol (19), gCol (18), gCol (34), gCol (54), gCol (53), gCol (52), gCol (33), gCol (34) };
    }
}

StageState StageStateSource::collect() const
{
    StageState state;
    // Every row's song name goes in, in row order; nextSong is whatever the set list reports as
    // the row after the selected one.
    auto& model = controls.setList.getModel();
    for (int row = 0; row < model.getNumRows(); ++row)
        state.setList.add (model.getRow (row).songName);
    state.currentSong = controls.setList.getSelectedRow();
    state.nextSong = controls.setList.rowAfter (state.currentSong);

    const auto& s = playerState();
    // Without a loaded song, title, position, duration and sections keep StageState's defaults;
    // the fields after this block are filled either way.
    if (s.gSongLoaded)
    {
        state.title = controls.title.getText();
        state.position = controls.timeBarLook.curPos;
        state.duration = controls.timeBarLook.songLen;
        collectSections (state);
    }
    state.rate = s.gAvControlSetRateValue;
    state.playing = controls.player.isPlaying();
    state.loopMode = s.gLoopMode;
    state.tempo = controls.tempo.getText();
    state.key = controls.key.getText();
    state.masterLevel = controls.masterLevel.getValue();
    state.palette = skinPalette();
    return state;
}

void StageStateSource::collectSections (StageState& state) const
{
    const auto& bar = controls.timeBarLook;
    const auto& s = playerState();
    // Taking the smallest of the three keeps reads inside both time arrays; e.g. maxIndexSl 5 with
    // 4 stop times gives 4 sections.
    const int count = juce::jmin (bar.maxIndexSl, bar.startTimeSl.size(), bar.stopTimeSl.size());
    for (int i = 0; i < count; ++i)
    {
        StageState::Section section;
        section.name = bar.chapNamesSl[i];
        section.start = bar.startTimeSl[i];
        section.stop = bar.stopTimeSl[i];
        if (section.start <= bar.curPos && bar.curPos < section.stop)
            state.currentSection = i;
        section.loop = s.gLoopSectionIndex == i;
        section.target = s.gJumpToSectionIndex == i && i != state.currentSection;
        section.colour = gCol (bar.sectionColourNumber (i));
        state.sections.push_back (section);
    }
}
