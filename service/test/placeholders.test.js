'use strict';
const { describe, test } = require('node:test');
const assert = require('node:assert/strict');
const { backends, freshSite } = require('./lib/service');
const { openDatabase } = require('../src/db');
const { numbered } = require('../src/db/postgres');

test('placeholders are numbered outside string literals, quoted names and comments only', () => {
  const cases = [
    ['SELECT ? , ?', 'SELECT $1 , $2'],
    ["SELECT '?' , ?", "SELECT '?' , $1"],
    ["SELECT 'it''s ?' , ?", "SELECT 'it''s ?' , $1"],
    ["SELECT '' , ? , ''", "SELECT '' , $1 , ''"],
    ['SELECT "odd?name" FROM t WHERE a = ?', 'SELECT "odd?name" FROM t WHERE a = $1'],
    ['SELECT ? -- which?\n, ?', 'SELECT $1 -- which?\n, $2'],
    ['SELECT /* a ? here */ ?', 'SELECT /* a ? here */ $1'],
    ["INSERT INTO t (a, b) VALUES (?, '?'), (?, ?)", "INSERT INTO t (a, b) VALUES ($1, '?'), ($2, $3)"],
  ];
  for (const [sql, expected] of cases) assert.equal(numbered(sql), expected, sql);
});

for (const backend of backends) {
  describe(`statements (${backend.name})`, { skip: backend.skip }, () => {
    test('a "?" inside a string literal is text, beside real parameters', async () => {
      const site = await freshSite(backend);
      const db = await openDatabase({ dataDir: site.data, databaseUrl: site.env.DATABASE_URL });
      try {
        const row = await db.get("SELECT '?' AS mark, ? AS first, 'it''s ?' AS quoted, ? AS second", ['one', 'two']);
        assert.deepEqual({ ...row }, { mark: '?', first: 'one', quoted: "it's ?", second: 'two' });
        await db.run("INSERT INTO users (name, display_name, password_hash, created_at, updated_at) VALUES (?, 'Who? Me?', ?, ?, ?)",
                     ['quin', 'x', 1, 1]);
        assert.equal((await db.get('SELECT display_name FROM users WHERE name = ?', ['quin'])).display_name, 'Who? Me?');
      } finally {
        await db.close();
      }
    });
  });
}
