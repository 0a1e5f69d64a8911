'use strict';
const { describe, test } = require('node:test');
const assert = require('node:assert/strict');
const { backends, freshSite } = require('./lib/service');
const { openDatabase } = require('../src/db');
const { migrate, latestVersion } = require('../src/db/migrations');

async function versions(db) {
  return (await db.all('SELECT version FROM schema_migrations ORDER BY version')).map((r) => Number(r.version));
}

const expected = Array.from({ length: latestVersion }, (_, i) => i + 1);

for (const backend of backends) {
  describe(`migrations (${backend.name})`, { skip: backend.skip }, () => {
    test('every step runs once; running them again changes nothing and keeps the data', async () => {
      const site = await freshSite(backend);
      const settings = { dataDir: site.data, databaseUrl: site.env.DATABASE_URL };
      const db = await openDatabase(settings);
      assert.deepEqual(await versions(db), expected);
      await db.run("INSERT INTO users (name, password_hash, created_at, updated_at) VALUES ('kept', 'x', 1, 1)");
      assert.deepEqual(await migrate(db), []);
      await db.close();
      const again = await openDatabase(settings);
      assert.deepEqual(await versions(again), expected);
      assert.deepEqual((await again.all('SELECT name FROM users')).map((r) => r.name), ['kept']);
      await again.close();
    });

    test('processes starting together on a new database migrate it once', async () => {
      const site = await freshSite(backend);
      const commands = await Promise.all([1, 2, 3].map(() => site.cli(['users', 'list', '--json'])));
      assert.deepEqual(commands.map((c) => [c.code, c.stdout.trim()]), [[0, '[]'], [0, '[]'], [0, '[]']]);
      const db = await openDatabase({ dataDir: site.data, databaseUrl: site.env.DATABASE_URL });
      assert.deepEqual(await versions(db), expected);
      await db.close();
    });
  });
}
