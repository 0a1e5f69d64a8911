'use strict';
const { describe, test, after } = require('node:test');
const assert = require('node:assert/strict');
const fs = require('node:fs');
const path = require('node:path');
const { backends, freshSite, base64, servedUntilTheEnd } = require('./lib/service');
const { openDatabase } = require('../src/db');

const logRequest = (user, songId) => `/api/downloadlog?username64=${encodeURIComponent(base64(user))}&songid=${songId}&playertype=zorl`;

for (const backend of backends) {
  describe(`download log (${backend.name})`, { skip: backend.skip }, () => {
    let service;
    after(() => service && service.stop());
    const serve = servedUntilTheEnd(after);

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

    test('a request keeps only the known fields, each cut to its length, and its log line is bounded', async () => {
      const site = await freshSite(backend);
      const mirror = path.join(site.data, 'downloads.jsonl');
      const own = await serve(site, ['--download-log-file', mirror]);
      const extra = Array.from({ length: 50 }, (_, i) => `&x${i}=${'y'.repeat(250)}`).join('');
      const request = `/api/downloadlog?username64=${encodeURIComponent(base64('u'.repeat(300)))}&songid=${'s'.repeat(500)}` +
                      `&playertype=${'p'.repeat(100)}${extra}`;
      assert.deepEqual(await own.get(request), { status: 200, body: 'ok' });

      const [entry] = JSON.parse((await site.cli(['downloads', '--json'])).stdout);
      assert.deepEqual([entry.user, entry.songId, entry.playerType], ['u'.repeat(64), 's'.repeat(128), 'p'.repeat(32)]);
      const db = await openDatabase({ dataDir: site.data, databaseUrl: site.env.DATABASE_URL });
      const [row] = await db.all('SELECT * FROM downloads');
      await db.close();
      assert.equal(row.query, '');
      assert.ok(Object.values(row).join('').length < 512, `a row of ${Object.values(row).join('').length} characters`);
      assert.deepEqual(Object.keys(JSON.parse(fs.readFileSync(mirror, 'utf8'))), ['time', 'username64', 'songid', 'playertype']);
      const line = own.output().split('\n').find((l) => l.includes('/api/downloadlog'));
      assert.ok(line.length < 700, `an access log line of ${line.length} characters`);
      assert.match(line, /\.\.\.\(\d+ more\) 200 \d+ms$/);
    });

    test('one address sending more than 120 a minute is turned away, others are not', async () => {
      const site = await freshSite(backend);
      const own = await serve(site, ['--behind-proxy']);
      const from = (address) => ({ 'X-Forwarded-For': address });
      const started = Date.now();
      const statuses = [];
      for (let batch = 0; batch < 7; ++batch)
        statuses.push(...(await Promise.all(Array.from({ length: 20 }, () =>
          own.get(logRequest('ann', 'sqzm0089_0301'), from('192.0.2.80'))))).map((a) => a.status));
      // The allowance refills at 2 a second while the requests run.
      const refilled = Math.ceil((Date.now() - started) / 500);
      const ok = statuses.filter((status) => status === 200).length;
      assert.ok(ok >= 120 && ok <= 120 + refilled, `${ok} of 140 were taken`);
      assert.equal(statuses.filter((status) => status === 429).length, 140 - ok);
      assert.deepEqual(await own.get(logRequest('bea', 'sqzm0089_0301'), from('192.0.2.81')), { status: 200, body: 'ok' });
    });

    test('downloads lists a log larger than its memory, a page at a time', async () => {
      const site = await freshSite(backend);
      const db = await openDatabase({ dataDir: site.data, databaseUrl: site.env.DATABASE_URL });
      // 4000 rows as earlier versions wrote them, each with 16 kB of query: 64 MB in all.
      await db.exec(db.kind === 'sqlite'
        ? `WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 4000)
           INSERT INTO downloads (at, user_name, song_id, player_type, client, query)
           SELECT 1700000000000 + i / 2, 'old', 'song_' || i, 'zorl', '127.0.0.1', hex(zeroblob(8000)) FROM n`
        : `INSERT INTO downloads (at, user_name, song_id, player_type, client, query)
           SELECT 1700000000000 + i / 2, 'old', 'song_' || i, 'zorl', '127.0.0.1', repeat('0', 16000) FROM generate_series(1, 4000) AS i`);
      await db.close();
      const small = { NODE_OPTIONS: '--max-old-space-size=24' };
      const listed = await site.cli(['downloads', '--json'], { env: small });
      assert.equal(listed.code, 0, listed.stderr.slice(0, 500));
      const entries = JSON.parse(listed.stdout);
      assert.deepEqual(entries.map((e) => e.songId), Array.from({ length: 4000 }, (_, i) => `song_${i + 1}`));
      const text = await site.cli(['downloads', '--since', new Date(1700000000000 + 1000).toISOString()], { env: small });
      assert.equal(text.code, 0, text.stderr.slice(0, 500));
      assert.equal(text.stdout.trim().split('\n').length, 1 + 2001);
    });

    // [what is sent as the song ID, how `downloads` prints it]
    const controls = [
      ['esc\u001b[31mred', 'esc\\x1b[31mred'],
      ['bell\u0007ring', 'bell\\x07ring'],
      ['two\r\nlines', 'two\\r\\nlines'],
      ['tab\tbed', 'tab\\tbed'],
      ['back\\slash', 'back\\\\slash'],
      ['del\u007fete', 'del\\x7fete'],
      ['csi\u009b2J', 'csi\\x9b2J'],
    ];
    test('control characters in a field print as visible escapes; --json keeps them exact', async () => {
      const site = await freshSite(backend);
      const own = await serve(site);
      for (const [songId] of controls)
        assert.equal((await own.get(`/api/downloadlog?username64=${encodeURIComponent(base64('us\u001b]0;x\u0007er'))}` +
                                    `&songid=${encodeURIComponent(songId)}&playertype=zorl`)).status, 200, JSON.stringify(songId));
      const text = (await site.cli(['downloads'])).stdout;
      assert.doesNotMatch(text, /[\u0000-\u0009\u000b-\u001f\u007f-\u009f]/, 'only the line ends are control characters');
      const lines = text.trim().split('\n').slice(1);
      for (const [i, [songId, shown]] of controls.entries()) {
        assert.ok(lines[i].includes(`  ${shown}  `), `${JSON.stringify(songId)} shows as ${shown} in: ${lines[i]}`);
        assert.ok(lines[i].includes('us\\x1b]0;x\\x07er'), lines[i]);
      }
      const json = JSON.parse((await site.cli(['downloads', '--json'])).stdout);
      assert.deepEqual(json.map((e) => [e.user, e.songId]), controls.map(([songId]) => ['us\u001b]0;x\u0007er', songId]));
    });

    test('a date that does not parse is refused', async () => {
      const site = await freshSite(backend);
      const result = await site.cli(['downloads', '--since', 'last tuesday-ish']);
      assert.equal(result.code, 2);
      assert.match(result.stderr, /--since takes a date/);
    });
  });
}
