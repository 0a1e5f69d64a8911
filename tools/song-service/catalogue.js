#!/usr/bin/env node
// Fills a song service's bucket folder: ping file, control document, song lists, score pages and
// a demo catalogue of songs built by `qzm build` from synthesised stems.
//
//   node catalogue.js BUCKETDIR QZM [--lists-only]
'use strict';
const fs = require('fs');
const os = require('os');
const path = require('path');
const { execFileSync } = require('child_process');
const layout = require('../../service/src/bucket-layout');

const sampleRate = 44100;

// Score pages are drawn from these charts (our own text) by ImageMagick. Each part has a score
// position per section, in the pages' own pixels counted from the top of the first page; a section
// with an empty file name stays on the page before it.
const pageSize = { width: 800, height: 1000 };
const freeSongScore = {
  groupMask: 1,
  parts: [
    { name: 'Guitar', positions: [0, 450, 1000], files: ['score_sqzm0089_guitar_1.png', '', 'score_sqzm0089_guitar_2.png'] },
    { name: 'Bass', positions: [0, 300, 650], files: ['score_sqzm0089_bass_1.png', '', ''] },
  ],
  pages: {
    'score_sqzm0089_guitar_1.png': { title: 'Free Demo Song - Guitar (1/2)',
      lines: [[0, 'Intro'], [80, '| A     | A     | D     | E     |'], [450, 'Verse'],
              [530, '| A     | D     | A     | E     |'], [650, '| F#m   | D     | E     | E     |']] },
    'score_sqzm0089_guitar_2.png': { title: 'Free Demo Song - Guitar (2/2)',
      lines: [[0, 'Chorus'], [80, '| D     | E     | A     | F#m   |'], [200, '| D     | E     | A     | A     |']] },
    'score_sqzm0089_bass_1.png': { title: 'Free Demo Song - Bass',
      lines: [[0, 'Intro'], [80, '| A . . . | A . . . | D . . . | E . . . |'], [300, 'Verse'],
              [380, '| A . A . | D . D . | A . A . | E . E . |'], [650, 'Chorus'], [730, '| D . . . | E . . . | A . . . | A . . . |']] },
  },
};

const songs = [
  { id: 'sqzm0089_0301', title: 'Free Demo Song', artist: 'The Loopback Band', key: 'A', genre: 'Rock', decade: '2020s',
    seconds: 12, notes: [110, 220, 330], sections: [['Intro', 0], ['Verse', 4], ['Chorus', 8]], score: freeSongScore },
  { id: 'sqzm0090_0301', title: 'Basic Groove', artist: 'Demo Players', key: 'D', genre: 'Funk', decade: '1970s',
    seconds: 10, notes: [73.4, 146.8, 293.7], sections: [['Intro', 0], ['Groove', 5]] },
  { id: 'sqzm0091_0301', title: 'Pro Ballad', artist: 'Demo Players', key: 'G', genre: 'Pop', decade: '1980s',
    seconds: 10, notes: [98, 196, 392], sections: [['Intro', 0], ['Verse', 3], ['Outro', 7]] },
];
const stemNames = ['Click', 'Bass', 'Keys'];

function wavBytes(frequency, seconds, clicks) {
  const frames = Math.round(seconds * sampleRate);
  const data = Buffer.alloc(frames * 4);
  for (let i = 0; i < frames; ++i) {
    const t = i / sampleRate;
    const value = clicks ? (t % 0.5 < 0.01 ? 0.5 : 0) : 0.25 * Math.sin(2 * Math.PI * frequency * t);
    const sample = Math.round(value * 32767);
    data.writeInt16LE(sample, i * 4);
    data.writeInt16LE(sample, i * 4 + 2);
  }
  const header = Buffer.alloc(44);
  header.write('RIFF', 0); header.writeUInt32LE(36 + data.length, 4); header.write('WAVE', 8);
  header.write('fmt ', 12); header.writeUInt32LE(16, 16); header.writeUInt16LE(1, 20); header.writeUInt16LE(2, 22);
  header.writeUInt32LE(sampleRate, 24); header.writeUInt32LE(sampleRate * 4, 28); header.writeUInt16LE(4, 32);
  header.writeUInt16LE(16, 34); header.write('data', 36); header.writeUInt32LE(data.length, 40);
  return Buffer.concat([header, data]);
}

function movieName(song) { return `${song.id}.qzm`; }

function scoreLines(score) {
  if (!score)
    return [];
  const parts = score.parts.map((part) =>
    `{'partName':'${part.name}', 'partPos':'${part.positions.join(',')}', 'partFilename':'${part.files.join(',')}'}`);
  return [
    `'chapScoreParts': [${parts.join(',')}],`,
    "'chapScorePosIsValid':1,",
    `'chapScoreGroupMask':${score.groupMask},`,
  ];
}

function songFileText(song) {
  const lines = [
    'songlib.mixes.push({',
    `'mix': '${song.title}',`,
    `'url':"songs/${movieName(song)}",`,
    "'vol': 200,",
    `'len': ${song.seconds},`,
    `'key': '${song.key}',`,
    `'artist': '${song.artist}',`,
    "'album': 'Loopback Sessions',",
    `'genre': '${song.genre}',`,
    `'decade': '${song.decade}',`,
    "'added': '2026-01-01',",
    `'chapName':' ${song.sections.map((s) => s[0]).join(',')}',`,
    `'chapTime':' ${song.sections.map((s) => s[1]).join(',')}',`,
    ...scoreLines(song.score),
    '',
    `'numStems': '${stemNames.length}',`,
    ...stemNames.map((name, i) => `'t${i + 1}': ['${name},m0,s0,q0,l50,r50'],`),
    "'ix': 0,",
    `'songId': '${song.id}',`,
    "'dlen': '00:00'",
    '',
    '});',
    '',
  ];
  return lines.join('\n') + '\n';
}

function listEntry(song) {
  return { songId: song.id, mix: song.title, url: `songs/${movieName(song)}`, len: String(song.seconds),
           key: song.key, artist: song.artist, album: 'Loopback Sessions', genre: song.genre,
           decade: song.decade, dateAdded: '2026-01-01', scoreFilename: '' };
}

function buildSong(song, bucketDir, qzm) {
  const stemDir = fs.mkdtempSync(path.join(os.tmpdir(), 'qv-stems-'));
  try {
    song.notes.forEach((frequency, i) =>
      fs.writeFileSync(path.join(stemDir, `${i + 1} ${stemNames[i]}.wav`), wavBytes(frequency, song.seconds, i === 0)));
    execFileSync(qzm, ['build', stemDir, path.join(bucketDir, movieName(song))], { stdio: 'inherit' });
  } finally {
    fs.rmSync(stemDir, { recursive: true, force: true });
  }
  fs.writeFileSync(path.join(bucketDir, `song_${song.id}.js`), songFileText(song));
}

// A score page: a title, then each line at its score position (a heading or a bar chart with a rule under it).
function writeScorePage(bucketDir, name, page) {
  const args = ['-size', `${pageSize.width}x${pageSize.height}`, 'xc:white', '-fill', 'black', '-font', 'DejaVu-Sans-Mono',
                '-pointsize', '20', '-annotate', '+40+30', page.title];
  for (const [y, text] of page.lines) {
    const heading = !text.startsWith('|');
    args.push('-pointsize', heading ? '30' : '26', '-annotate', `+40+${y + 95}`, heading ? `[${text}]` : text);
    if (!heading)
      args.push('-draw', `line 40,${y + 110} ${pageSize.width - 40},${y + 110}`);
  }
  args.push('-strip', path.join(bucketDir, name));
  try {
    execFileSync('convert', args, { stdio: 'inherit' });
  } catch (error) {
    console.error(`score page ${name} not made: ${error.message}`);
  }
}

function writeScorePages(bucketDir) {
  for (const song of songs)
    if (song.score)
      for (const [name, page] of Object.entries(song.score.pages))
        if (!fs.existsSync(path.join(bucketDir, name)))
          writeScorePage(bucketDir, name, page);
}

function writeLists(bucketDir) {
  fs.writeFileSync(path.join(bucketDir, layout.pingFile), layout.pingText());
  fs.writeFileSync(path.join(bucketDir, layout.controlDocument), layout.controlText('{{service}}/api/login'));
  const entries = songs.map(listEntry);
  const lists = [[layout.liveSongList, entries], [layout.testSongList, []],
                 ...layout.capabilityLists.map((name, n) => [name, entries.slice(0, n + 1)])];
  for (const [name, list] of lists)
    fs.writeFileSync(path.join(bucketDir, name), layout.songListText(list));
}

function main() {
  const [bucketDir, qzm] = process.argv.slice(2);
  if (!bucketDir || (!qzm && !process.argv.includes('--lists-only'))) {
    console.error('usage: catalogue.js BUCKETDIR QZM [--lists-only]');
    process.exit(2);
  }
  fs.mkdirSync(bucketDir, { recursive: true });
  writeLists(bucketDir);
  writeScorePages(bucketDir);
  if (!process.argv.includes('--lists-only'))
    for (const song of songs)
      if (!fs.existsSync(path.join(bucketDir, movieName(song))))
        buildSong(song, bucketDir, qzm);
}

main();
