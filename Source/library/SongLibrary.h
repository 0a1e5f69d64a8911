#pragma once
#include "AlphabetList.h"
#include "SelectTimer.h"
#include "SetList.h"
#include "SongListTable.h"
#include "online/DownloadHost.h"

/** The song library and the set list together: both models and tables, the set list's operations,
    the letter index, the title search and the start-up timer, and the actions of the rows
    (action cell, double click, row menu). The main component owns one, lays out its components
    and forwards its buttons and menu commands here. It is also the host of the song downloads,
    which report a row's status and its arrived song file here. Message thread only, except
    downloadPercentageChanged. */
class SongLibrary : private SongListOwner,
                    public DownloadHost,
                    private juce::AsyncUpdater
{
public:
    SongLibrary (LibraryHost& host, SongMixRestorer& mix);
    ~SongLibrary() override;

    /** Downloads go through the online services' downloader from now on. */
    void useOnlineDownloads (SongDownloadService& online);

    /** Downloads go through this downloader from now on (tests). */
    void setDownloader (LibrarySongDownloader& newDownloader) { downloads.setTarget (newDownloader); }

    SongListModel& getLibraryModel() { return libraryModel; }
    SongListModel& getSetListModel() { return setListModel; }
    SongListTable& getLibraryTable() { return libraryTable; }
    SongListTable& getSetListTable() { return setListTable; }
    SetList& getSetList() { return setListOps; }
    /** The song being played, whichever way it came. */
    CurrentSong& getCurrentSong() { return currentSong; }
    AlphabetList& getAlphabetList() { return alphabetList; }
    juce::TextEditor& getSearchField() { return songSearchField; }
    juce::DrawableButton& getSearchIconButton() { return *searchIconButton; }
    SelectTimer& getSelectTimer() { return selectTimer; }

    /** Fills the library from the remote song list copy and the songs folder. */
    void initSongLib();

    /** The settings are open: restores the set list (asking about missing songs) and starts the
        start-up timer when a set list was restored or a free song is listed. */
    void restoreSetList (juce::PropertiesFile* settings);

    /** The song ID of the library's selected row; empty when none is selected. */
    juce::String getSelectedLibrarySongId() const;

    /** Selects the first library row whose title contains the text, ignoring case. */
    int searchTitle (const juce::String& text);

    /** The user's right to a song: when refused, the level is asked again (which may show the
        login), then the refusal dialog with the subscription page for a logged-in user. */
    bool mayUseSong (const juce::String& songId);

    /** The right to play a song: as mayUseSong, but an offline entitlement also counts. */
    bool mayPlaySong (const juce::String& songId);

    /** The library's download of a row, when the access rule allows it (may ask for a login). */
    void downloadSongIfAllowed (int row);

    /** The Status header shows the running download's percentage (from the main component's
        asynchronous update). */
    void showDownloadProgress();

    /** The library row whose songPath has the file name of path (list type 1), or the set-list row (2). */
    int findSongIndex (const juce::String& path, int listType) const;

    // DownloadHost
    void setSongStatus (int row, int status) override;
    void songDataArrived (int row, const juce::File& songMetaFile) override;
    void downloadPercentageChanged() override { triggerAsyncUpdate(); }

private:
    void actionCellPressed (SongListModel& model, int row) override;
    void rowDoubleClicked (SongListModel& model, int row) override;
    void rowMenuItemChosen (SongListModel& model, int row, int item) override;
    void setListSelectionChanged (int row) override;
    void segueToggled (int row) override;
    bool isInSetList (const juce::String& songPath) override;

    void libraryActionCellPressed (int row);
    void setListActionCellPressed (int row);
    void startDownload (int row);
    void handleAsyncUpdate() override { showDownloadProgress(); }

    LibraryHost& host;
    UnavailableSongDownloader unavailableDownloads { host };
    std::unique_ptr<OnlineSongDownloader> onlineDownloads;
    SwitchableSongDownloader downloads { unavailableDownloads };
    SongListModel libraryModel { libraryList };
    SongListModel setListModel { setList };
    CurrentSong currentSong;
    SongListTable libraryTable { libraryModel, host };
    SongListTable setListTable { setListModel, host };
    SetList setListOps;
    AlphabetList alphabetList { libraryModel };
    juce::TextEditor songSearchField { "songSearchField" };
    std::unique_ptr<juce::DrawableButton> searchIconButton;
    SelectTimer selectTimer;
};
