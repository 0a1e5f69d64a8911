'use strict';
// `bucket init`: the files a fresh bucket needs before the first player starts (ping file, control
// document, empty song lists), written with s3cmd. Files already there are kept unless forced:
// re-running it on a live bucket must not empty its song list.
const fs = require('fs');
const os = require('os');
const path = require('path');
const { execFile } = require('child_process');
const { promisify } = require('util');
const layout = require('./bucket-layout');

const run = promisify(execFile);

function initialFiles(loginUrl) {
  return [
    [layout.pingFile, layout.pingText()],
    [layout.controlDocument, layout.controlText(loginUrl)],
    ...[layout.liveSongList, layout.testSongList, ...layout.capabilityLists].map((name) => [name, layout.songListText()]),
  ];
}

async function s3cmd(config, args) {
  const { stdout } = await run('s3cmd', [`--config=${config}`, '--no-progress', ...args], { maxBuffer: 1 << 20 });
  return stdout;
}

// A plain GET of the one object: the simplest request, which every S3 implementation answers alike.
async function exists(config, target, staging) {
  try {
    await s3cmd(config, ['--quiet', 'get', '--force', target, path.join(staging, 'existing')]);
    return true;
  } catch (error) {
    if (/\b404\b|NoSuchKey|does not exist/.test(String(error.stderr))) return false;
    throw new Error(`s3cmd could not read ${target}: ${String(error.stderr).trim().split('\n').pop()}`);
  }
}

async function bucketInit({ config, bucket, loginUrl, force, report = console.log }) {
  if (!fs.existsSync(config)) throw new Error(`no s3cmd configuration at ${config}`);
  const staging = fs.mkdtempSync(path.join(os.tmpdir(), 'qv-bucket-'));
  try {
    for (const [name, text] of initialFiles(loginUrl)) {
      const target = `s3://${bucket}/${name}`;
      if (!force && await exists(config, target, staging)) {
        report(`kept ${target} (already there; --force replaces it)`);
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
