'use strict';
// Runs the real command, as an operator would, against SQLite or PostgreSQL.
const fs = require('fs');
const os = require('os');
const path = require('path');
const { spawn } = require('child_process');
const postgres = require('./postgres');

const command = path.join(__dirname, '..', '..', 'bin', 'quorvane-service');
const scratch = [];

function tempDir(prefix = 'qv-svc-') {
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), prefix));
  scratch.push(dir);
  return dir;
}
process.on('exit', () => scratch.forEach((dir) => fs.rmSync(dir, { recursive: true, force: true })));

// Settings the service inherits from the shell are not the test's.
function cleanEnv(extra) {
  const env = { ...process.env, ...extra };
  for (const name of Object.keys(env))
    if (/^(DATABASE_URL$|QV_SERVICE_|QV_S3)/.test(name) && !(extra && name in extra)) delete env[name];
  return env;
}

// Both databases; the PostgreSQL one skipped, saying why, only where its programs are missing.
const backends = [
  { name: 'SQLite', database: async () => ({}) },
  { name: 'PostgreSQL', skip: postgres.findPrograms() ? false : postgres.missingReason,
    database: async () => ({ DATABASE_URL: await postgres.createDatabase(await postgres.adminUrl()) }) },
];

// A data folder and database of its own: { data, env, cli(), serve() }.
async function freshSite(backend) {
  const data = tempDir();
  const env = await backend.database();
  return {
    data, env,
    cli: (args, options = {}) => runCli([...args, '--data', data], { ...options, env: { ...env, ...options.env } }),
    serve: (args = [], options = {}) => startService(['--data', data, ...args], { ...options, env: { ...env, ...options.env } }),
  };
}

// A command that should have ended but runs on (a service that started where it should have been
// refused) is stopped after `timeoutMs`, and its code is null.
function runCli(args, { input = '', env = {}, timeoutMs = 60000 } = {}) {
  return new Promise((resolve) => {
    const child = spawn(process.execPath, [command, ...args], { env: cleanEnv(env) });
    let stdout = '';
    let stderr = '';
    const timer = setTimeout(() => child.kill('SIGKILL'), timeoutMs);
    child.stdout.on('data', (d) => { stdout += d; });
    child.stderr.on('data', (d) => { stderr += d; });
    child.on('close', (code) => { clearTimeout(timer); resolve({ code, stdout, stderr }); });
    child.stdin.end(input);
  });
}

async function waitFor(check, ms, what) {
  const end = Date.now() + ms;
  while (Date.now() < end) {
    const value = check();
    if (value) return value;
    await new Promise((r) => setTimeout(r, 25));
  }
  throw new Error(`timed out waiting for ${what}`);
}

async function startService(args, { env = {} } = {}) {
  const portFile = path.join(tempDir('qv-port-'), 'port');
  const child = spawn(process.execPath, [command, 'serve', '--port', '0', '--port-file', portFile, ...args],
                      { env: cleanEnv(env), stdio: ['ignore', 'pipe', 'pipe'] });
  let output = '';
  child.stdout.on('data', (d) => { output += d; });
  child.stderr.on('data', (d) => { output += d; });
  let exited = false;
  child.on('exit', () => { exited = true; });
  await waitFor(() => exited || (fs.existsSync(portFile) && fs.readFileSync(portFile, 'utf8')), 20000, 'the service to start');
  if (exited) throw new Error(`the service ended at start:\n${output}`);
  const port = Number(fs.readFileSync(portFile, 'utf8'));
  const base = `http://127.0.0.1:${port}`;
  return {
    port, base, pid: child.pid,
    output: () => output,
    get: (pathAndQuery, headers = {}) => get(base + pathAndQuery, headers),
    login: (name, password, headers) => login(base, name, password, headers),
    stop: () => stopChild(child),
  };
}

function stopChild(child) {
  if (child.exitCode !== null || child.signalCode !== null) return Promise.resolve();
  return new Promise((resolve) => {
    child.on('exit', resolve);
    child.kill('SIGTERM');
  });
}

async function get(url, headers = {}) {
  const res = await fetch(url, { headers });
  return { status: res.status, body: await res.text() };
}

function base64(text) { return Buffer.from(text, 'utf8').toString('base64'); }

// The player's request: both values Base64, then URL-encoded.
function loginQuery(name, password) {
  return `?username64=${encodeURIComponent(base64(name))}&password64=${encodeURIComponent(base64(password))}`;
}

async function login(base, name, password, headers) {
  const { status, body } = await get(`${base}/api/login${loginQuery(name, password)}`, headers);
  if (status !== 200) throw new Error(`login answered ${status}: ${body}`);
  return JSON.parse(body);
}

// Adds a user with the command, the password on standard input.
async function addUser(site, name, password, extra = ['--level', '1']) {
  const result = await site.cli(['users', 'add', name, ...extra], { input: `${password}\n` });
  if (result.code !== 0) throw new Error(`users add ${name} failed: ${result.stderr}`);
}

// Starts services for a group of tests and stops them all once the group is done.
function servedUntilTheEnd(after) {
  const services = [];
  after(() => Promise.all(services.map((s) => s.stop())));
  return async (site, args, options) => {
    const service = await site.serve(args, options);
    services.push(service);
    return service;
  };
}

module.exports = { cleanEnv, servedUntilTheEnd, backends, freshSite, runCli, startService, tempDir, base64, loginQuery, addUser, waitFor, command };
