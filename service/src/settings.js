'use strict';
// Where the service's settings come from: the command line over the environment over the settings
// file named by QV_SERVICE_CONFIG (the installed package names /etc/quorvane-service/service.env).
const fs = require('fs');
const os = require('os');
const path = require('path');

// KEY=VALUE lines as systemd's EnvironmentFile reads them: comments, blank lines, optional quotes.
function parseEnvFile(text) {
  const values = {};
  for (const line of text.split('\n')) {
    const match = /^\s*([A-Za-z_][A-Za-z0-9_]*)\s*=\s*(.*?)\s*$/.exec(line);
    if (!match || line.trim().startsWith('#')) continue;
    values[match[1]] = match[2].replace(/^"(.*)"$/, '$1').replace(/^'(.*)'$/, '$1');
  }
  return values;
}

// The settings file's values fill in what the environment does not say.
function loadSettingsFile(env = process.env) {
  const file = env.QV_SERVICE_CONFIG;
  if (!file || !fs.existsSync(file)) return;
  for (const [key, value] of Object.entries(parseEnvFile(fs.readFileSync(file, 'utf8'))))
    if (env[key] === undefined) env[key] = value;
}

function defaultDataDir(env = process.env) {
  return env.QV_SERVICE_DATA || path.join(env.XDG_DATA_HOME || path.join(os.homedir(), '.local', 'share'), 'quorvane-service');
}

// PostgreSQL's address, or '' for SQLite. Any other kind of database is refused by its scheme; the
// address itself is never repeated, since it may hold a password.
function checkedDatabaseUrl(text) {
  if (!text) return '';
  let url;
  try { url = new URL(text); } catch (error) { url = null; }
  if (!url) throw new Error('DATABASE_URL is not a database address such as postgres://USER:PASSWORD@HOST:5432/NAME');
  if (url.protocol !== 'postgres:' && url.protocol !== 'postgresql:')
    throw new Error(`DATABASE_URL names a "${url.protocol.slice(0, -1)}" database: only PostgreSQL (postgres:// or postgresql://) is supported`);
  return text;
}

function databaseSettings(options, env = process.env) {
  return { dataDir: path.resolve(options.data || defaultDataDir(env)), databaseUrl: checkedDatabaseUrl(env.DATABASE_URL) };
}

module.exports = { parseEnvFile, loadSettingsFile, defaultDataDir, databaseSettings, checkedDatabaseUrl };
