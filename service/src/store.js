'use strict';
// Every statement the service and the admin command make, the same for SQLite and PostgreSQL.
const entitlement = require('./entitlement');

const userColumns = { displayName: 'display_name', email: 'email', passwordHash: 'password_hash', levelFlags: 'level_flags',
                      admin: 'admin', caps: 'caps', scoreGroups: 'score_groups', disabled: 'disabled' };

// A user name is one account whatever its case. Names hold ASCII only, so folding ASCII letters here
// matches lower() in both databases, which only SQL-side names pass through.
function folded(name) {
  return String(name).replace(/[A-Z]+/g, (letters) => letters.toLowerCase());
}

class Store {
  constructor(db) { this.db = db; }

  // --- accounts

  async findUser(name) {
    return this.db.get('SELECT * FROM users WHERE lower(name) = ?', [folded(name)]);
  }

  // Spelt exactly so: while older names that differ only in case are being mended.
  async findUserExactly(name) {
    return this.db.get('SELECT * FROM users WHERE name = ?', [name]);
  }

  // False when another account has the new name, whatever its case.
  async renameUser(oldName, newName) {
    const taken = await this.db.get('SELECT name FROM users WHERE lower(name) = ? AND name <> ?', [folded(newName), oldName]);
    if (taken) return false;
    return (await this.db.run('UPDATE users SET name = ?, updated_at = ? WHERE name = ?', [newName, Date.now(), oldName])).changes === 1;
  }

  async listUsers() {
    return this.db.all('SELECT * FROM users ORDER BY id');
  }

  // False when the name is taken.
  async addUser(user) {
    const now = Date.now();
    const names = ['name', ...Object.keys(userColumns).filter((key) => user[key] !== undefined)];
    const values = names.map((key) => (key === 'name' ? user.name : user[key]));
    const columns = names.map((key) => userColumns[key] || key);
    const result = await this.db.run(
      `INSERT INTO users (${columns.join(', ')}, created_at, updated_at) VALUES (${columns.map(() => '?').join(', ')}, ?, ?)
       ON CONFLICT DO NOTHING`, [...values, now, now]);
    return result.changes === 1;
  }

  // False when there is no such user.
  async updateUser(name, changes) {
    const keys = Object.keys(changes).filter((key) => userColumns[key] && changes[key] !== undefined);
    const assignments = keys.map((key) => `${userColumns[key]} = ?`);
    const result = await this.db.run(`UPDATE users SET ${[...assignments, 'updated_at = ?'].join(', ')} WHERE lower(name) = ?`,
                                     [...keys.map((key) => changes[key]), Date.now(), folded(name)]);
    return result.changes === 1;
  }

  // --- download log

  // The query column of earlier versions held every parameter; it is left empty now.
  async addDownload({ at, userName, songId, playerType, client }) {
    await this.db.run("INSERT INTO downloads (at, user_name, song_id, player_type, client, query) VALUES (?, ?, ?, ?, ?, '')",
                      [at, userName, songId, playerType, client]);
  }

  // The downloads since a time, in order, a page at a time: the log may outgrow memory.
  async *eachDownload(since = 0, pageSize = 1000) {
    let after = { at: since - 1, id: -1 };
    for (;;) {
      const rows = await this.db.all(
        `SELECT id, at, user_name, song_id, player_type, client FROM downloads
         WHERE at >= ? AND (at > ? OR (at = ? AND id > ?)) ORDER BY at, id LIMIT ?`,
        [since, after.at, after.at, after.id, pageSize]);
      yield* rows;
      if (rows.length < pageSize) return;
      after = { at: Number(rows[rows.length - 1].at), id: Number(rows[rows.length - 1].id) };
    }
  }

  // --- failed login counters: one row per attempt and scope ("name" or "address"); a name's rows
  // keep the address they came from. Each step is one statement: on SQLite they run on the event loop.

  async addAttempt(scope, subject, at, address = '') {
    const row = await this.db.get('INSERT INTO login_attempts (scope, subject, at, address) VALUES (?, ?, ?, ?) RETURNING id',
                                  [scope, subject, at, address]);
    return Number(row.id);
  }

  // byName counts each address's attempts at the name up to `share`, so that no one address can
  // lock a name for everyone; byPair counts that address's own; byAddress its failures.
  async countAttempts(name, address, since, share) {
    const row = await this.db.get(
      `SELECT (SELECT COALESCE(SUM(CASE WHEN n > ? THEN ? ELSE n END), 0)
               FROM (SELECT COUNT(*) AS n FROM login_attempts WHERE scope = 'name' AND subject = ? AND at >= ? GROUP BY address) per_address
              ) AS by_name,
              (SELECT COUNT(*) FROM login_attempts WHERE scope = 'name' AND subject = ? AND address = ? AND at >= ?) AS by_pair,
              (SELECT COUNT(*) FROM login_attempts WHERE scope = 'address' AND subject = ? AND at >= ?) AS by_address`,
      [share, share, name, since, name, address, since, address, since]);
    return { byName: Number(row.by_name), byPair: Number(row.by_pair), byAddress: Number(row.by_address) };
  }

  // The given attempts, and with a name all of that name's attempts too.
  async removeAttempts(ids, name = null) {
    await this.db.run(`DELETE FROM login_attempts WHERE id IN (${ids.map(() => '?').join(', ')})
                       OR (scope = 'name' AND subject = ?)`, [...ids, name]);
  }

  async pruneAttempts(before) {
    await this.db.run('DELETE FROM login_attempts WHERE at < ?', [before]);
  }

  // --- the entitlement signing key: one per database, so that instances sharing it sign alike

  async signingKey() {
    const existing = await this.db.get('SELECT private_pem, public_key FROM signing_keys WHERE id = 1');
    if (existing) return { privatePem: existing.private_pem, publicKey: existing.public_key };
    const made = entitlement.makeKeyPair();
    await this.db.run('INSERT INTO signing_keys (id, private_pem, public_key, created_at) VALUES (1, ?, ?, ?) ON CONFLICT (id) DO NOTHING',
                      [made.privatePem, made.publicKey, Date.now()]);
    return this.signingKey();
  }
}

module.exports = { Store, folded };
