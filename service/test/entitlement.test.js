'use strict';
const { describe, test, after } = require('node:test');
const assert = require('node:assert/strict');
const crypto = require('node:crypto');
const { backends, freshSite, addUser, servedUntilTheEnd } = require('./lib/service');

// Checks a token exactly as the player does with OpenSSL: the raw 32-byte key printed by `key`,
// the payload's bytes as sent, the 64-byte signature; nothing of the service's own code.
const spkiPrefix = Buffer.from('302a300506032b6570032100', 'hex');
function verifiedPayload(token, rawKeyBase64) {
  const [payload64, signature64, extra] = token.split('.');
  if (extra !== undefined) return null;
  const key = crypto.createPublicKey({ key: Buffer.concat([spkiPrefix, Buffer.from(rawKeyBase64, 'base64')]), format: 'der', type: 'spki' });
  const payload = Buffer.from(payload64, 'base64');
  return crypto.verify(null, payload, key, Buffer.from(signature64, 'base64')) ? JSON.parse(payload.toString('utf8')) : null;
}

function replacePayload(token, change) {
  const [payload64, signature64] = token.split('.');
  const payload = JSON.parse(Buffer.from(payload64, 'base64').toString('utf8'));
  return `${Buffer.from(JSON.stringify(change(payload))).toString('base64')}.${signature64}`;
}

for (const backend of backends) {
  describe(`offline entitlement (${backend.name})`, { skip: backend.skip }, () => {
    const serve = servedUntilTheEnd(after);

    test('a login carries an entitlement that the printed public key verifies', async () => {
      const site = await freshSite(backend);
      await addUser(site, 'lee', 'lee-pw-12345', ['--level', '2', '--caps', '1', '--score-groups', '2']);
      const service = await serve(site);
      const before = Math.floor(Date.now() / 1000);
      const answer = await service.login('lee', 'lee-pw-12345');
      const key = (await site.cli(['key'])).stdout.trim();
      assert.equal(Buffer.from(key, 'base64').length, 32);
      assert.equal((await site.cli(['key', '--hex'])).stdout.trim(), Buffer.from(key, 'base64').toString('hex'));

      const payload = verifiedPayload(answer.entitlement, key);
      assert.ok(payload, 'the signature verifies');
      assert.deepEqual(Object.keys(payload), ['v', 'user', 'id', 'level', 'cap1', 'cap2', 'cap3', 'scoregroup1', 'scoregroup2', 'issued', 'expires']);
      assert.deepEqual({ ...payload, issued: 0, expires: 0 },
                       { v: 1, user: 'lee', id: 1, level: 2, cap1: true, cap2: false, cap3: false, scoregroup1: false, scoregroup2: true, issued: 0, expires: 0 });
      assert.ok(payload.issued >= before && payload.issued <= before + 60);
      assert.equal(payload.expires - payload.issued, 14 * 86400);
    });

    test('a tampered, re-signed or foreign entitlement does not verify', async () => {
      const site = await freshSite(backend);
      await addUser(site, 'max', 'max-pw-12345', ['--level', '1']);
      const service = await serve(site);
      const token = (await service.login('max', 'max-pw-12345')).entitlement;
      const key = (await site.cli(['key'])).stdout.trim();
      assert.ok(verifiedPayload(token, key));

      assert.equal(verifiedPayload(replacePayload(token, (p) => ({ ...p, level: 99 })), key), null);
      assert.equal(verifiedPayload(replacePayload(token, (p) => ({ ...p, expires: p.expires + 86400 })), key), null);
      const signature = Buffer.from(token.split('.')[1], 'base64');
      signature[10] ^= 1;
      assert.equal(verifiedPayload(`${token.split('.')[0]}.${signature.toString('base64')}`, key), null);

      const other = await freshSite(backend);
      const otherKey = (await other.cli(['key'])).stdout.trim();
      assert.notEqual(otherKey, key);
      assert.equal(verifiedPayload(token, otherKey), null);
    });

    test('--offline-days sets the expiry, 0 sends none, and the key survives restarts', async () => {
      const site = await freshSite(backend);
      await addUser(site, 'ned', 'ned-pw-12345', ['--level', '3']);
      const key = (await site.cli(['key'])).stdout.trim();
      const three = await serve(site, ['--offline-days', '3']);
      const payload = verifiedPayload((await three.login('ned', 'ned-pw-12345')).entitlement, key);
      assert.equal(payload.expires - payload.issued, 3 * 86400);
      assert.equal(payload.level, 3);
      await three.stop();

      const none = await serve(site, ['--offline-days', '0']);
      const answer = await none.login('ned', 'ned-pw-12345');
      assert.equal(answer.status, 'ok');
      assert.equal('entitlement' in answer, false);
      assert.equal((await site.cli(['key'])).stdout.trim(), key);
      const failed = await none.login('ned', 'wrong-pw-12345');
      assert.equal('entitlement' in failed, false);
    });
  });
}
