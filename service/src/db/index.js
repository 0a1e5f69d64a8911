'use strict';
const fs = require('fs');
const path = require('path');
const { migrate } = require('./migrations');

const sqliteFileName = 'service.sqlite';

// PostgreSQL when a database address is configured, else SQLite in the data folder.
async function openDatabase({ dataDir, databaseUrl }) {
  let database;
  if (databaseUrl) {
    const { PostgresDatabase } = require('./postgres');
    database = new PostgresDatabase(databaseUrl);
  } else {
    const { SqliteDatabase } = require('./sqlite');
    fs.mkdirSync(dataDir, { recursive: true, mode: 0o750 });
    database = new SqliteDatabase(path.join(dataDir, sqliteFileName));
  }
  try {
    await migrate(database);
  } catch (error) {
    await database.close().catch(() => {});
    throw error;
  }
  return database;
}

module.exports = { openDatabase, sqliteFileName };
