'use strict';
const { describe, test, after } = require('node:test');
const assert = require('node:assert/strict');
const fs = require('node:fs');
const path = require('node:path');
const { backends, freshSite, base64 } = require('./lib/service');

const logRequest = (user, songId) => `/api/downloadlog?username64=${encodeURIComponent(base64(user))}&songid=${songId}&playertype=zorl`;

for (const backend of backends) {
  describe(`download log (${backend.name})`, { skip: backend.skip }, () => {
    let service;
    after(() => service && service.stop());

    test('downloads are recorded and listed, --since leaves out the earlier ones', async () => {
      const site = await freshSite(backend);
      const mirror = path.join(site.data, 'downloads.jsonl');
      service = await site.serve(['--download-log-file', mirror]);
      assert.deepEqual(await service.get(logRequest('alice', 'sqzm0089_0301')), { status: 200, body: 'ok' });
      assert.deepEqual(await service.get(logRequest('nouser\n', 'sqzm0090_0301')), { status: 200, body: 'ok' });
      await new Promise((r) => setTimeout(r, 30));
      const boundary = new Date().toISOString();
      await new Promise((r) => setTimeout(r, 30));
      await service.get(logRequest('bob', 'sqzm0091_0301'));

      const all = JSON.parse((await site.cli(['downloads', '--json'])).stdout);
      assert.deepEqual(all.map((e) => [e.user, e.songId, e.playerType, e.client]),
                       [['alice', 'sqzm0089_0301', 'zorl', '127.0.0.1'], ['nouser', 'sqzm0090_0301', 'zorl', '127.0.0.1'],
                        ['bob', 'sqzm0091_0301', 'zorl', '127.0.0.1']]);
      assert.ok(all.every((e) => !Number.isNaN(Date.parse(e.time))));
      assert.ok(all[1].time < boundary && all[2].time > boundary);

      const later = JSON.parse((await site.cli(['downloads', '--json', '--since', boundary])).stdout);
      assert.deepEqual(later.map((e) => e.songId), ['sqzm0091_0301']);
      assert.deepEqual(JSON.parse((await site.cli(['downloads', '--json', '--since', '2999-01-01'])).stdout), []);
      assert.equal(JSON.parse((await site.cli(['downloads', '--json', '--since', '2000-01-01'])).stdout).length, 3);

      const text = (await site.cli(['downloads', '--since', boundary])).stdout.split('\n').filter(Boolean);
      assert.match(text[0], /^TIME\s+USER\s+SONG\s+PLAYER\s+CLIENT$/);
      assert.match(text[1], /^\S+Z\s+bob\s+sqzm0091_0301\s+zorl\s+127\.0\.0\.1$/);
      assert.equal(text.length, 2);

      const lines = fs.readFileSync(mirror, 'utf8').trim().split('\n').map((line) => JSON.parse(line));
      assert.deepEqual(Object.keys(lines[0]), ['time', 'username64', 'songid', 'playertype']);
      assert.equal(lines[1].username64, base64('nouser\n'));
    });

    test('a date that does not parse is refused', async () => {
      const site = await freshSite(backend);
      const result = await site.cli(['downloads', '--since', 'last tuesday-ish']);
      assert.equal(result.code, 2);
      assert.match(result.stderr, /--since takes a date/);
    });
  });
}
