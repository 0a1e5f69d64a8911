'use strict';
// SQLite through better-sqlite3: one file in the data folder, nothing to install or run.
const Database = require('better-sqlite3');

// Statements are synchronous, so SQLite's own busy wait would stop the event loop (and every other
// request) while another process writes. A locked database is waited for here instead, between
// turns of the event loop, for this long before the request gets an error.
const statementWaitMs = 1000;
// Start-up work (the migrations) waits longer: instances starting together take turns.
const exclusiveWaitMs = 30000;

class DatabaseBusy extends Error {}

function isBusy(error) {
  return Boolean(error) && /^SQLITE_(BUSY|LOCKED)/.test(String(error.code));
}

async function retryWhileBusy(work, waitMs) {
  const deadline = Date.now() + waitMs;
  for (let pause = 5; ; pause = Math.min(pause * 2, 100)) {
    try {
      return work();
    } catch (error) {
      if (!isBusy(error)) throw error;
      if (Date.now() >= deadline) throw new DatabaseBusy('the database is locked by another process');
    }
    await new Promise((resolve) => setTimeout(resolve, pause));
  }
}

class SqliteDatabase {
  constructor(file) {
    this.kind = 'sqlite';
    this.db = new Database(file);
    // WAL lets the admin command write while the service reads. Opening may meet another process
    // turning WAL on: that short wait is SQLite's own, before anything else runs.
    this.db.pragma('busy_timeout = 5000');
    this.db.pragma('journal_mode = WAL');
    this.db.pragma('synchronous = NORMAL');
    this.db.pragma('busy_timeout = 0');
  }

  async all(sql, params = []) { return retryWhileBusy(() => this.db.prepare(sql).all(params), statementWaitMs); }
  async get(sql, params = []) { return retryWhileBusy(() => this.db.prepare(sql).get(params), statementWaitMs); }
  async run(sql, params = []) { return retryWhileBusy(() => ({ changes: this.db.prepare(sql).run(params).changes }), statementWaitMs); }
  async exec(sql) { await retryWhileBusy(() => this.db.exec(sql), statementWaitMs); }

  // Only for start-up work such as migrations: the statements of other requests would land in
  // this transaction if they ran while it awaits.
  async exclusive(work) {
    await retryWhileBusy(() => this.db.exec('BEGIN IMMEDIATE'), exclusiveWaitMs);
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

module.exports = { SqliteDatabase, DatabaseBusy };
