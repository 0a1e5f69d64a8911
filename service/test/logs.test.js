'use strict';
const { describe, test, after } = require('node:test');
const assert = require('node:assert/strict');
const { backends, freshSite, addUser, base64 } = require('./lib/service');

// Base64 of this has "+", "/" and "=" in it, so its URL-encoded form differs from its plain form.
const password = 'Sekret>>?~pw1';

function forms(secret) {
  const b64 = base64(secret);
  return [secret, b64, encodeURIComponent(b64), b64.replace(/=+$/, '')];
}

for (const backend of backends) {
  describe(`logs (${backend.name})`, { skip: backend.skip }, () => {
    let service;
    after(() => service && service.stop());

    test('no password, Base64 password or database password reaches the output', async () => {
      const site = await freshSite(backend);
      assert.match(base64(password), /[+/=]/);
      const added = await site.cli(['users', 'add', 'jan', '--level', '2'], { input: `${password}\n` });
      service = await site.serve(['--behind-proxy']);
      assert.equal((await service.login('jan', password)).status, 'ok');
      await service.login('jan', `${password}x`);
      await service.login('nobody', password);
      for (let i = 0; i < 11; ++i) await service.login('kim', password, { 'X-Forwarded-For': '203.0.113.9' });
      await service.get(`/api/login?USERNAME64=${base64('jan')}&PassWord64=${encodeURIComponent(base64(password))}`);
      await service.get(`/api/login?username64=${base64('jan')}&%70assword64=${encodeURIComponent(base64(password))}`);
      const listed = await site.cli(['users', 'list']);

      const everything = [service.output(), added.stdout, added.stderr, listed.stdout, listed.stderr].join('\n');
      const secrets = [...forms(password)];
      if (site.env.DATABASE_URL) secrets.push(new URL(site.env.DATABASE_URL).password);
      for (const secret of secrets)
        assert.ok(!everything.includes(secret), `the output holds a secret form ${JSON.stringify(secret.slice(0, 3))}...`);
      assert.equal((service.output().match(/GET \/api\/login\?username64=[^ ]*&password64=\*\*\* 200/g) || []).length, 15);
      assert.match(service.output(), /GET \/api\/login\?USERNAME64=[^ ]*&PassWord64=\*\*\* 200/);
    });
  });
}
