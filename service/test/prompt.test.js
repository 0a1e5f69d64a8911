'use strict';
// The password prompt on a real terminal (a pseudo-terminal made by util-linux's script).
const { describe, test, after } = require('node:test');
const assert = require('node:assert/strict');
const fs = require('node:fs');
const path = require('node:path');
const { spawn, execFileSync } = require('node:child_process');
const Database = require('better-sqlite3');
const { backends, freshSite, waitFor, cleanEnv, command } = require('./lib/service');
const passwords = require('../src/passwords');

const missing = !fs.existsSync('/usr/bin/script') && 'script (util-linux) is not installed: skipped';

// The terminal of the process that script started, once that terminal no longer echoes.
function silentTerminalOf(parent) {
  for (const pid of fs.readdirSync('/proc').filter((name) => /^\d+$/.test(name))) {
    let stat;
    try { stat = fs.readFileSync(`/proc/${pid}/stat`, 'utf8'); } catch (error) { continue; }
    if (Number(stat.slice(stat.lastIndexOf(')') + 2).split(' ')[1]) !== parent) continue;
    let tty;
    try { tty = fs.readlinkSync(`/proc/${pid}/fd/0`); } catch (error) { continue; }
    if (!tty.startsWith('/dev/pts/')) continue;
    const modes = execFileSync('stty', ['-a', '-F', tty], { encoding: 'utf8' });
    return /(^|\s)-echo(\s|$)/.test(modes) ? tty : null;
  }
  return null;
}

const quote = (word) => `'${word.replace(/'/g, "'\\''")}'`;

describe('password prompt (SQLite)', { skip: missing }, () => {
  let child = null;
  after(() => { if (child && child.exitCode === null) child.kill('SIGKILL'); });

  test('a password typed before the prompt shows is neither echoed nor lost', async () => {
    const site = await freshSite(backends[0]);
    assert.equal((await site.cli(['users', 'list'])).code, 0);
    // The command waits for this lock as it starts, long before its prompt.
    const holder = new Database(path.join(site.data, 'service.sqlite'));
    holder.exec('BEGIN IMMEDIATE');
    const line = [process.execPath, command, 'users', 'add', 'typist', '--level', '1', '--data', site.data].map(quote).join(' ');
    child = spawn('script', ['-q', '-e', '-c', `exec ${line}`, '/dev/null'], { env: cleanEnv({ SHELL: '/bin/sh' }) });
    let transcript = '';
    child.stdout.on('data', (d) => { transcript += d; });
    const ended = new Promise((resolve) => child.on('close', resolve));
    try {
      await waitFor(() => silentTerminalOf(child.pid), 15000, 'the command to turn echo off before its prompt');
      assert.doesNotMatch(transcript, /New password/);
      child.stdin.write('typed-ahead-pw1\r');
    } finally {
      holder.exec('ROLLBACK');
      holder.close();
    }
    await waitFor(() => transcript.includes('Again: '), 15000, 'the second prompt');
    child.stdin.write('typed-ahead-pw1\r');
    assert.equal(await ended, 0, transcript);
    assert.match(transcript, /New password: \r?\nAgain: \r?\nadded typist/);
    assert.doesNotMatch(transcript, /typed-ahead/);
    const db = new Database(path.join(site.data, 'service.sqlite'), { readonly: true });
    const { password_hash: hash } = db.prepare("SELECT password_hash FROM users WHERE name = 'typist'").get();
    db.close();
    assert.equal(await passwords.verifyPassword('typed-ahead-pw1', hash), true);
  });
});
