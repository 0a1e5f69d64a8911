'use strict';
// `bucket init`: the files a fresh bucket needs before the first player starts (ping file, control
// document, empty song lists), written with s3cmd. Files already there are kept unless forced, and
// a song list with songs in it is kept even then: re-running it on a live bucket must not empty it.
const fs = require('fs');
const os = require('os');
const path = require('path');
const { execFile } = require('child_process');
const { promisify } = require('util');
const layout = require('./bucket-layout');

const run = promisify(execFile);

const songLists = [layout.liveSongList, layout.testSongList, ...layout.capabilityLists];

function initialFiles(loginUrl) {
  return [
    [layout.pingFile, layout.pingText()],
    [layout.controlDocument, layout.controlText(loginUrl)],
    ...songLists.map((name) => [name, layout.songListText()]),
  ];
}

// The number of songs in a song list's text; 0 for one that is empty or not a list at all.
function songCount(text) {
  try {
    const list = JSON.parse(text);
    return Array.isArray(list) ? list.length : 0;
  } catch (error) {
    return 0;
  }
}

async function s3cmd(config, args) {
  const { stdout } = await run('s3cmd', [`--config=${config}`, '--no-progress', ...args], { maxBuffer: 1 << 20 });
  return stdout;
}

// A plain GET of the one object: the simplest request, which every S3 implementation answers alike.
// Its text, or null when there is none.
async function existing(config, target, staging) {
  const copy = path.join(staging, 'existing');
  try {
    await s3cmd(config, ['--quiet', 'get', '--force', target, copy]);
    return fs.readFileSync(copy, 'utf8');
  } catch (error) {
    if (/\b404\b|NoSuchKey|does not exist/.test(String(error.stderr))) return null;
    throw new Error(`s3cmd could not read ${target}: ${String(error.stderr).trim().split('\n').pop()}`);
  }
}

async function bucketInit({ config, bucket, loginUrl, force, report = console.log }) {
  if (!fs.existsSync(config)) throw new Error(`no s3cmd configuration at ${config}`);
  const staging = fs.mkdtempSync(path.join(os.tmpdir(), 'qv-bucket-'));
  try {
    for (const [name, text] of initialFiles(loginUrl)) {
      const target = `s3://${bucket}/${name}`;
      const before = await existing(config, target, staging);
      if (before !== null && !force) {
        report(`kept ${target} (already there; --force replaces it)`);
        continue;
      }
      const songs = before !== null && songLists.includes(name) ? songCount(before) : 0;
      if (songs > 0) {
        report(`kept ${target} (a song list with ${songs} songs: --force never empties one)`);
        continue;
      }
      const file = path.join(staging, name);
      fs.writeFileSync(file, text);
      await s3cmd(config, ['--quiet', 'put', '--acl-public', '--no-preserve', file, target]);
      report(`wrote ${target}`);
    }
  } finally {
    fs.rmSync(staging, { recursive: true, force: true });
  }
}

module.exports = { bucketInit, initialFiles };
