'use strict';
const { describe, test, after } = require('node:test');
const assert = require('node:assert/strict');
const { backends, freshSite, servedUntilTheEnd } = require('./lib/service');

const keys = ['v', 'name', 'storageBase', 'login', 'downloadLog', 'web', 'subscribe', 'account', 'entitlementKey'];

for (const backend of backends) {
  describe(`deployment description (${backend.name})`, { skip: backend.skip }, () => {
    const serve = servedUntilTheEnd(after);

    test('by default every address is the service\'s own, on the player\'s default paths, with the signing key', async () => {
      const site = await freshSite(backend);
      const service = await serve(site, ['--serve-bucket']);
      const answer = await service.get('/api/deployment');
      assert.equal(answer.status, 200);
      const description = JSON.parse(answer.body);
      assert.deepEqual(Object.keys(description), keys);
      const own = `http://127.0.0.1:${service.port}/`;
      assert.deepEqual(description, {
        v: 1, name: `127.0.0.1:${service.port}`, storageBase: `${own}bucket/`, login: `${own}api/login`,
        downloadLog: `${own}api/downloadlog`, web: `${own}web/`, subscribe: `${own}web/subscribe/`, account: `${own}web/account/`,
        entitlementKey: (await site.cli(['key'])).stdout.trim(),
      });
      assert.equal(Buffer.from(description.entitlementKey, 'base64').length, 32);

      // What the player shows on joining: SHA-256 of the 32 bytes, 16 groups of 4 hex digits.
      const digest = require('node:crypto').createHash('sha256').update(Buffer.from(description.entitlementKey, 'base64')).digest();
      const groups = Array.from({ length: 16 }, (_, i) => digest.subarray(2 * i, 2 * i + 2).toString('hex').toUpperCase());
      assert.equal((await site.cli(['key', '--fingerprint'])).stdout, `${groups.join(' ')}\n`);
    });

    test('the public address, bucket, name and pages come from the settings, the command line first', async () => {
      const site = await freshSite(backend);
      const service = await serve(site, ['--public-url', 'https://songs.example.org/qv', '--storage-base', 'https://bucket.example.net/quorvane',
                                         '--name', 'The Band', '--account-url', 'https://shop.example.com/me'],
                                  { env: { QV_SERVICE_NAME: 'not this', QV_SERVICE_LOGIN_URL: 'https://login.example.org/api/login',
                                           QV_SERVICE_SUBSCRIBE_URL: 'https://shop.example.com/join?plan=2' } });
      assert.deepEqual(JSON.parse((await service.get('/api/deployment')).body), {
        v: 1, name: 'The Band', storageBase: 'https://bucket.example.net/quorvane/', login: 'https://login.example.org/api/login',
        downloadLog: 'https://songs.example.org/qv/api/downloadlog', web: 'https://songs.example.org/qv/web/',
        subscribe: 'https://shop.example.com/join?plan=2', account: 'https://shop.example.com/me',
        entitlementKey: (await site.cli(['key'])).stdout.trim(),
      });
    });

    test('without a name the public address\'s host names the deployment', async () => {
      const site = await freshSite(backend);
      const service = await serve(site, ['--serve-bucket'], { env: { QV_SERVICE_PUBLIC_URL: 'https://songs.example.org/' } });
      const description = JSON.parse((await service.get('/api/deployment')).body);
      assert.deepEqual([description.name, description.storageBase, description.login],
                       ['songs.example.org', 'https://songs.example.org/bucket/', 'https://songs.example.org/api/login']);
    });

    test('without a bucket served here or named, there is nothing to describe yet', async () => {
      const site = await freshSite(backend);
      const service = await serve(site);
      const answer = await service.get('/api/deployment');
      assert.equal(answer.status, 503);
      assert.match(JSON.parse(answer.body).error, /QV_SERVICE_STORAGE_BASE/);
    });

    test('addresses that are not absolute http(s) ones are refused at start, a password in one never repeated', async () => {
      const site = await freshSite(backend);
      const cases = [
        [['--public-url', 'songs.example.org'], /--public-url \(QV_SERVICE_PUBLIC_URL\) takes an absolute http:\/\/ or https:\/\/ address/],
        [['--storage-base', 'ftp://bucket.example.net/'], /--storage-base \(QV_SERVICE_STORAGE_BASE\) takes an absolute/],
        [['--storage-base', 'https://bucket.example.net/q?x=1'], /is a folder's address, without \? or #/],
        [['--login-url', '/api/login'], /--login-url \(QV_SERVICE_LOGIN_URL\) takes an absolute/],
        [['--public-url', 'https://admin:hunter2-pw@songs.example.org/'], /must not carry a user name or password/],
      ];
      for (const [args, message] of cases) {
        const result = await site.cli(['serve', '--port', '0', ...args]);
        assert.equal(result.code, 2, args.join(' '));
        assert.match(result.stderr, message, args.join(' '));
        assert.doesNotMatch(result.stderr + result.stdout, /hunter2/);
      }
    });
  });
}
