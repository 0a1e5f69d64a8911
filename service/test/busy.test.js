'use strict';
// Another process holding SQLite's write lock (a backup tool, an admin command, a second instance)
// must not stop the service: a login waits a moment and gets an error it can read, the rest goes on.
const { describe, test, after } = require('node:test');
const assert = require('node:assert/strict');
const path = require('node:path');
const Database = require('better-sqlite3');
const { backends, freshSite, addUser, servedUntilTheEnd } = require('./lib/service');

describe('a locked database (SQLite)', () => {
  const serve = servedUntilTheEnd(after);

  test('a login answers a JSON error within seconds, /health stays fast, and logins work once it is free', async () => {
    const site = await freshSite(backends[0]);
    await addUser(site, 'rae', 'rae-pw-12345');
    const service = await serve(site);
    assert.equal((await service.login('rae', 'rae-pw-12345')).status, 'ok');

    const holder = new Database(path.join(site.data, 'service.sqlite'));
    holder.exec('BEGIN IMMEDIATE');
    try {
      const started = Date.now();
      const login = service.get(`/api/login?username64=${Buffer.from('rae').toString('base64')}&password64=${Buffer.from('rae-pw-12345').toString('base64')}`);
      let loginDone = false;
      login.finally(() => { loginDone = true; });
      const healthTimes = [];
      while (!loginDone && Date.now() - started < 8000) {
        const asked = Date.now();
        assert.deepEqual(await service.get('/health'), { status: 200, body: 'ok' });
        healthTimes.push(Date.now() - asked);
        await new Promise((r) => setTimeout(r, 50));
      }
      const answer = await login;
      const took = Date.now() - started;
      assert.ok(took < 4000, `the login took ${took} ms`);
      assert.equal(answer.status, 503);
      assert.deepEqual(JSON.parse(answer.body), { status: 'error', error: 'The service is busy - please try again later' });
      assert.ok(healthTimes.length > 0 && Math.max(...healthTimes) < 500, `/health took ${JSON.stringify(healthTimes)} ms`);
    } finally {
      holder.exec('ROLLBACK');
      holder.close();
    }
    assert.equal((await service.login('rae', 'rae-pw-12345')).status, 'ok');
  });
});
