'use strict';
// A throwaway PostgreSQL 15 server (Debian's) in a temporary folder, with a password-protected
// account, for the tests. As root, its programs run as the postgres user in a folder it owns.
//
//   node test/lib/postgres.js start DIR   prints the server's admin address; DIR holds the cluster
//   node test/lib/postgres.js stop DIR
const fs = require('fs');
const os = require('os');
const net = require('net');
const path = require('path');
const crypto = require('crypto');
const { execFileSync } = require('child_process');

function findPrograms() {
  let files;
  try { files = execFileSync('dpkg', ['-L', 'postgresql-15'], { encoding: 'utf8' }).split('\n'); } catch (error) { return null; }
  const find = (name) => files.find((file) => file.endsWith(`/bin/${name}`) && fs.existsSync(file));
  const programs = { initdb: find('initdb'), pgCtl: find('pg_ctl') };
  return programs.initdb && programs.pgCtl ? programs : null;
}

const missingReason = 'PostgreSQL 15 is not installed (Debian package postgresql-15): PostgreSQL cases skipped';

function asOwner(program, args) {
  const root = process.getuid && process.getuid() === 0;
  const [command, commandArgs] = root ? ['runuser', ['-u', 'postgres', '--', program, ...args]] : [program, args];
  return execFileSync(command, commandArgs, { encoding: 'utf8', stdio: ['ignore', 'pipe', 'pipe'] });
}

function ownByPostgres(dir) {
  if (!(process.getuid && process.getuid() === 0)) return;
  const uid = Number(execFileSync('id', ['-u', 'postgres'], { encoding: 'utf8' }));
  const gid = Number(execFileSync('id', ['-g', 'postgres'], { encoding: 'utf8' }));
  fs.chownSync(dir, uid, gid);
}

function freePort() {
  return new Promise((resolve, reject) => {
    const server = net.createServer();
    server.once('error', reject);
    server.listen(0, '127.0.0.1', () => {
      const { port } = server.address();
      server.close(() => resolve(port));
    });
  });
}

const user = 'qvtest';

async function startCluster(dir) {
  const programs = findPrograms();
  if (!programs) throw new Error(missingReason);
  fs.mkdirSync(dir, { recursive: true, mode: 0o700 });
  ownByPostgres(dir);
  const password = crypto.randomBytes(12).toString('hex');
  const pwfile = path.join(dir, 'pw');
  fs.writeFileSync(pwfile, password + '\n', { mode: 0o600 });
  ownByPostgres(pwfile);
  const data = path.join(dir, 'data');
  asOwner(programs.initdb, ['-D', data, '-U', user, '--auth=scram-sha-256', `--pwfile=${pwfile}`, '-E', 'UTF8', '--no-sync']);
  fs.rmSync(pwfile);
  const port = await freePort();
  asOwner(programs.pgCtl, ['-D', data, '-l', path.join(dir, 'server.log'), '-w', '-t', '60', 'start',
                           '-o', `-p ${port} -k ${dir} -c listen_addresses=127.0.0.1 -c fsync=off -c max_connections=200`]);
  const url = `postgres://${user}:${password}@127.0.0.1:${port}/postgres`;
  fs.writeFileSync(path.join(dir, 'url'), url, { mode: 0o600 });
  return url;
}

function stopCluster(dir) {
  const programs = findPrograms();
  const data = path.join(dir, 'data');
  if (programs && fs.existsSync(path.join(data, 'postmaster.pid')))
    asOwner(programs.pgCtl, ['-D', data, '-m', 'immediate', '-w', 'stop']);
  fs.rmSync(dir, { recursive: true, force: true });
}

// A fresh, empty database on the server, and its address.
async function createDatabase(adminUrl) {
  const { Client } = require('pg');
  const name = `qv_${crypto.randomBytes(6).toString('hex')}`;
  const client = new Client({ connectionString: adminUrl });
  await client.connect();
  try { await client.query(`CREATE DATABASE ${name}`); } finally { await client.end(); }
  const url = new URL(adminUrl);
  url.pathname = `/${name}`;
  return url.toString();
}

// The server of the whole run (test/run starts it), or one of this test process's own.
let own = null;
async function adminUrl() {
  if (process.env.QV_TEST_POSTGRES_URL) return process.env.QV_TEST_POSTGRES_URL;
  if (!own) {
    const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'qv-pg-'));
    own = { dir, url: startCluster(dir) };
    process.on('exit', () => stopCluster(dir));
  }
  return own.url;
}

module.exports = { findPrograms, missingReason, startCluster, stopCluster, createDatabase, adminUrl };

if (require.main === module) {
  const [command, dir] = process.argv.slice(2);
  if (command === 'start') startCluster(dir).then((url) => console.log(url), (error) => { console.error(error.message); process.exit(1); });
  else if (command === 'stop') stopCluster(dir);
  else { console.error('usage: postgres.js start|stop DIR'); process.exit(2); }
}
