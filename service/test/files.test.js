'use strict';
// The SQLite files hold the password hashes and the signing key: the service's user alone reads them.
const { describe, test, after } = require('node:test');
const assert = require('node:assert/strict');
const fs = require('node:fs');
const path = require('node:path');
const { backends, freshSite, addUser, servedUntilTheEnd } = require('./lib/service');

const files = ['service.sqlite', 'service.sqlite-wal', 'service.sqlite-shm'];

function modes(data) {
  return Object.fromEntries(files.map((name) => [name, (fs.statSync(path.join(data, name)).mode & 0o777).toString(8)]));
}

// Each command runs under the umask given; the data folder exists already, open to everyone.
async function withUmask(mask, work) {
  const saved = process.umask(mask);
  try { return await work(); } finally { process.umask(saved); }
}

describe('database files (SQLite)', () => {
  const serve = servedUntilTheEnd(after);
  const private600 = Object.fromEntries(files.map((name) => [name, '600']));

  for (const mask of [0o000, 0o002, 0o022, 0o077]) {
    test(`are 0600 under umask ${mask.toString(8).padStart(3, '0')} in a folder that already existed`, async () => {
      const site = await freshSite(backends[0]);
      fs.chmodSync(site.data, 0o777 & ~mask);
      await withUmask(mask, async () => {
        await addUser(site, 'una', 'una-pw-12345');
        const service = await serve(site);
        assert.equal((await service.login('una', 'una-pw-12345')).status, 'ok');
        assert.deepEqual(modes(site.data), private600);
        await service.stop();
      });
    });
  }

  test('left readable by an earlier version, they are made 0600 at the next start', async () => {
    const site = await freshSite(backends[0]);
    await addUser(site, 'vic', 'vic-pw-12345');
    const first = await serve(site);
    for (const name of files) fs.chmodSync(path.join(site.data, name), 0o644);
    const second = await serve(site);
    assert.deepEqual(modes(site.data), private600);
    assert.equal((await second.login('vic', 'vic-pw-12345')).status, 'ok');
    await Promise.all([first.stop(), second.stop()]);
  });
});
