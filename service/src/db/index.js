'use strict';
const fs = require('fs');
const path = require('path');
const { migrate } = require('./migrations');

const sqliteFileName = 'service.sqlite';

// The database holds password hashes and the signing key: only the service's user reads it,
// whatever the umask and the folder. SQLite gives its -wal and -shm files the main file's mode, so
// the main file is made 0600 before SQLite opens it; files left looser by earlier versions are
// tightened.
function keepPrivate(file) {
  const fd = fs.openSync(file, fs.constants.O_RDWR | fs.constants.O_CREAT, 0o600);
  try {
    if ((fs.fstatSync(fd).mode & 0o777) !== 0o600) fs.fchmodSync(fd, 0o600);
  } finally {
    fs.closeSync(fd);
  }
  for (const companion of [`${file}-wal`, `${file}-shm`]) {
    try {
      if ((fs.statSync(companion).mode & 0o777) !== 0o600) fs.chmodSync(companion, 0o600);
    } catch (error) {
      if (error.code !== 'ENOENT') throw error;
    }
  }
}

// PostgreSQL when a database address is configured, else SQLite in the data folder. A schema that
// cannot be brought up to date refuses to open, unless `mending` (for the commands that mend it).
async function openDatabase({ dataDir, databaseUrl }, { mending = false } = {}) {
  let database;
  if (databaseUrl) {
    const { PostgresDatabase } = require('./postgres');
    database = new PostgresDatabase(databaseUrl);
  } else {
    const { SqliteDatabase } = require('./sqlite');
    fs.mkdirSync(dataDir, { recursive: true, mode: 0o750 });
    const file = path.join(dataDir, sqliteFileName);
    keepPrivate(file);
    database = new SqliteDatabase(file);
  }
  try {
    await migrate(database);
    if (database.migrationBlocked && !mending) throw new Error(database.migrationBlocked);
  } catch (error) {
    await database.close().catch(() => {});
    throw error;
  }
  return database;
}

module.exports = { openDatabase, sqliteFileName };
