'use strict';
// PostgreSQL through pg, for deployments that run several instances or keep their data in a
// server they already back up. Statements are written with "?" and numbered here.
const { Pool } = require('pg');

const int8 = 20;
// Times are milliseconds since 1970 in BIGINT columns: well inside a double's exact range.
const types = { getTypeParser: (oid, format) => (oid === int8 ? Number : require('pg').types.getTypeParser(oid, format)) };

// Any fixed number: the migrations of instances starting together take turns on it.
const migrationLock = 7244117;

// Each "?" outside string literals, quoted names and comments becomes $1, $2, ...: a "?" inside a
// literal is text. ('' and "" inside quotes are the quote itself, which the alternation covers.)
const pieces = /('(?:[^']|'')*'?)|("(?:[^"]|"")*"?)|(--[^\n]*)|(\/\*[\s\S]*?(?:\*\/|$))|(\?)/g;

function numbered(sql) {
  let n = 0;
  return sql.replace(pieces, (piece, literal, name, line, block, mark) => (mark ? `$${++n}` : piece));
}

class PostgresDatabase {
  constructor(url) {
    this.kind = 'postgres';
    this.pool = new Pool({ connectionString: url, types, max: 10 });
    // An idle connection that breaks must not end the process; the next query reconnects.
    this.pool.on('error', (error) => console.error(`database connection lost: ${error.message}`));
  }

  async all(sql, params = []) { return (await this.pool.query(numbered(sql), params)).rows; }
  async get(sql, params = []) { return (await this.all(sql, params))[0]; }
  async run(sql, params = []) { return { changes: (await this.pool.query(numbered(sql), params)).rowCount }; }
  async exec(sql) { await this.pool.query(sql); }

  async exclusive(work) {
    const client = await this.pool.connect();
    const session = {
      kind: this.kind,
      all: async (sql, params = []) => (await client.query(numbered(sql), params)).rows,
      run: async (sql, params = []) => ({ changes: (await client.query(numbered(sql), params)).rowCount }),
      exec: async (sql) => { await client.query(sql); },
    };
    session.get = async (sql, params) => (await session.all(sql, params))[0];
    try {
      await client.query('BEGIN');
      await client.query('SELECT pg_advisory_xact_lock($1)', [migrationLock]);
      const result = await work(session);
      await client.query('COMMIT');
      return result;
    } catch (error) {
      await client.query('ROLLBACK').catch(() => {});
      throw error;
    } finally {
      client.release();
    }
  }

  async close() { await this.pool.end(); }
}

module.exports = { PostgresDatabase, numbered };
