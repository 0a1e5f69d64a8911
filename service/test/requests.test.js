'use strict';
// Requests no player sends, answered plainly on both databases.
const { describe, test, after } = require('node:test');
const assert = require('node:assert/strict');
const { backends, freshSite, addUser, servedUntilTheEnd, base64, loginQuery } = require('./lib/service');

const nulRequests = [
  ['a NUL in a login name', `/api/login${loginQuery('an\0na', 'anna-pw-12345')}`, 'json'],
  ['a NUL in a password', `/api/login${loginQuery('anna', 'anna-pw\0-12345')}`, 'json'],
  ['a NUL in a download\'s user name', `/api/downloadlog?username64=${encodeURIComponent(base64('an\0na'))}&songid=s1&playertype=zorl`, 'text'],
  ['a NUL in a song ID', `/api/downloadlog?username64=${base64('anna')}&songid=sqzm%000089&playertype=zorl`, 'text'],
  ['a NUL in a player type', `/api/downloadlog?username64=${base64('anna')}&songid=s1&playertype=zo%00rl`, 'text'],
];

for (const backend of backends) {
  describe(`malformed requests (${backend.name})`, { skip: backend.skip }, () => {
    const serve = servedUntilTheEnd(after);

    test('a NUL byte in a name, password or song ID is a bad request, and the service goes on', async () => {
      const site = await freshSite(backend);
      await addUser(site, 'anna', 'anna-pw-12345');
      const service = await serve(site);
      for (const [what, request, kind] of nulRequests) {
        const answer = await service.get(request);
        assert.equal(answer.status, 400, `${what}: ${answer.body}`);
        if (kind === 'json') assert.deepEqual(JSON.parse(answer.body), { status: 'error', error: 'A user name or password cannot hold a NUL character' }, what);
        else assert.match(answer.body, /cannot hold a NUL character/, what);
      }
      assert.equal((await service.login('anna', 'anna-pw-12345')).status, 'ok');
      assert.deepEqual(JSON.parse((await site.cli(['downloads', '--json'])).stdout), []);
    });
  });
}
