'use strict';
// The files at the root of a bucket that the player reads before any song.

const pingFile = 'kestrumping.txt';
const controlDocument = 'zorlplayer_control.json';
const liveSongList = 'song_list_qzm.json';
const testSongList = 'song_list_upload_test.json';
const capabilityLists = [0, 1, 2].map((n) => `song_list_ZORL_qzm_cap_${n}.json`);

function pingText() { return 'ok\n'; }

function controlText(loginUrl) {
  return JSON.stringify({ auth_url: loginUrl, notconinfo: [] }, null, 1);
}

function songListText(entries = []) {
  return JSON.stringify(entries, null, 1);
}

module.exports = { pingFile, controlDocument, liveSongList, testSongList, capabilityLists, pingText, controlText, songListText };
