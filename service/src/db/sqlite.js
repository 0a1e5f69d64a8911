'use strict';
// SQLite through better-sqlite3: one file in the data folder, nothing to install or run.
const Database = require('better-sqlite3');

class SqliteDatabase {
  constructor(file) {
    this.kind = 'sqlite';
    this.db = new Database(file);
    // WAL lets the admin command write while the service reads; the busy wait covers the moments
    // two processes write at once.
    this.db.pragma('journal_mode = WAL');
    this.db.pragma('busy_timeout = 5000');
    this.db.pragma('synchronous = NORMAL');
  }

  async all(sql, params = []) { return this.db.prepare(sql).all(params); }
  async get(sql, params = []) { return this.db.prepare(sql).get(params); }
  async run(sql, params = []) { return { changes: this.db.prepare(sql).run(params).changes }; }
  async exec(sql) { this.db.exec(sql); }

  // Only for start-up work such as migrations: the statements of other requests would land in
  // this transaction if they ran while it awaits.
  async exclusive(work) {
    this.db.exec('BEGIN IMMEDIATE');
    try {
      const result = await work(this);
      this.db.exec('COMMIT');
      return result;
    } catch (error) {
      this.db.exec('ROLLBACK');
      throw error;
    }
  }

  async close() { this.db.close(); }
}

module.exports = { SqliteDatabase };
