'use strict';
// The development bucket route: served only when asked for, and a file that cannot be read never
// ends the service. No database work in it, so it runs once.
const { describe, test, after } = require('node:test');
const assert = require('node:assert/strict');
const fs = require('node:fs');
const http = require('node:http');
const path = require('node:path');
const { backends, freshSite, servedUntilTheEnd, tempDir } = require('./lib/service');
const { LocalBucket } = require('../src/bucket');

const root = process.getuid && process.getuid() === 0;

describe('bucket route', () => {
  const serve = servedUntilTheEnd(after);

  test('is off unless --serve-bucket or QV_SERVICE_SERVE_BUCKET asks for it', async () => {
    const site = await freshSite(backends[0]);
    fs.mkdirSync(path.join(site.data, 'bucket'));
    fs.writeFileSync(path.join(site.data, 'bucket', 'kestrumping.txt'), 'ok\n');
    const plain = await serve(site);
    assert.equal((await plain.get('/bucket/kestrumping.txt')).status, 404);
    await plain.stop();
    for (const [args, env] of [[['--serve-bucket'], {}], [[], { QV_SERVICE_SERVE_BUCKET: '1' }]]) {
      const served = await serve(site, args, { env });
      assert.deepEqual(await served.get('/bucket/kestrumping.txt'), { status: 200, body: 'ok\n' }, JSON.stringify(env));
      await served.stop();
    }
    const throttled = await site.cli(['serve', '--port', '0', '--throttle', '10']);
    assert.equal(throttled.code, 2);
    assert.match(throttled.stderr, /--throttle and --faults are for the bucket served with --serve-bucket/);
  });

  const brokenFiles = [
    { name: 'gone.qzm', what: 'a link to nothing', make: (file) => fs.symlinkSync('/nonexistent/song.qzm', file), status: 404 },
    { name: 'folder.qzm', what: 'a folder', make: (file) => fs.mkdirSync(file), status: 404 },
    { name: 'unreadable.qzm', what: 'a song whose reads fail', make: (file) => fs.symlinkSync('/proc/self/mem', file), status: 500 },
    { name: 'unreadable.json', what: 'a song list whose reads fail', make: (file) => fs.symlinkSync('/proc/self/mem', file), status: 500 },
    { name: 'locked.qzm', what: 'a song the service may not read', status: 500, skip: root && 'root reads every file',
      make: (file) => { fs.writeFileSync(file, 'x'); fs.chmodSync(file, 0); } },
  ];

  test('a file that cannot be read answers 404 or 500, and the service keeps serving', async () => {
    const site = await freshSite(backends[0]);
    const bucket = path.join(site.data, 'bucket');
    fs.mkdirSync(bucket);
    fs.writeFileSync(path.join(bucket, 'fine.qzm'), Buffer.alloc(200000, 7));
    for (const broken of brokenFiles) if (!broken.skip) broken.make(path.join(bucket, broken.name));
    const service = await serve(site, ['--serve-bucket']);
    for (const broken of brokenFiles.filter((b) => !b.skip)) {
      assert.equal((await service.get(`/bucket/${broken.name}`)).status, broken.status, broken.what);
      assert.deepEqual(await service.get('/health'), { status: 200, body: 'ok' }, `after ${broken.what}`);
    }
    const fine = await fetch(`${service.base}/bucket/fine.qzm`);
    assert.deepEqual([fine.status, (await fine.arrayBuffer()).byteLength], [200, 200000]);
    assert.doesNotMatch(service.output(), /Error: |at .*\(node:/, 'no stack trace');
  });

  test('a song removed just as its download starts answers whole or 404, and the next one is served', async () => {
    const dir = tempDir('qv-bucket-');
    const bucket = new LocalBucket({ dir });
    const server = http.createServer((req, res) => {
      const name = req.url.slice(1);
      bucket.serve(res, name);
      fs.rmSync(path.join(dir, name));
    });
    await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve));
    after(() => server.close());
    for (let i = 0; i < 20; ++i) {
      fs.writeFileSync(path.join(dir, `song-${i}.qzm`), Buffer.alloc(100000, i));
      const res = await fetch(`http://127.0.0.1:${server.address().port}/song-${i}.qzm`);
      const body = Buffer.from(await res.arrayBuffer());
      assert.ok(res.status === 404 || (res.status === 200 && body.length === 100000 && body[99999] === i), `${res.status}, ${body.length} bytes`);
    }
  });
});
