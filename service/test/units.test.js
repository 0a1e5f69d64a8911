'use strict';
// The pieces with no database in them.
const { test } = require('node:test');
const assert = require('node:assert/strict');
const passwords = require('../src/passwords');
const { scrubbedQuery, requestLine } = require('../src/access-log');
const { parseEnvFile } = require('../src/settings');
const accounts = require('../src/accounts');

test('a hash keeps its own scrypt parameters, so older or cheaper hashes still verify', async () => {
  const standard = await passwords.hashPassword('correct horse');
  assert.match(standard, /^scrypt\$16384\$8\$1\$[A-Za-z0-9+/]+=*\$[A-Za-z0-9+/]+=*$/);
  const cheap = await passwords.hashPassword('correct horse', { N: 1024, r: 4, p: 2, keyLength: 24, saltLength: 8 });
  assert.equal(passwords.parseHash(cheap).hash.length, 24);
  for (const hash of [standard, cheap]) {
    assert.equal(await passwords.verifyPassword('correct horse', hash), true);
    assert.equal(await passwords.verifyPassword('correct horse ', hash), false);
  }
  assert.notEqual(standard.split('$')[4], (await passwords.hashPassword('correct horse')).split('$')[4], 'a new salt each time');
  for (const broken of ['', 'plain text', 'scrypt$x$8$1$AAAA$AAAA', 'bcrypt$1$2$3$4$5'])
    assert.equal(await passwords.verifyPassword('correct horse', broken), false);
});

test('the access log hides every parameter that names a password or secret', () => {
  assert.equal(scrubbedQuery('username64=YWxp&password64=c2VjcmV0'), 'username64=YWxp&password64=***');
  assert.equal(scrubbedQuery('PASSWORD64=a&%70assword=b&api_key=c&token=d&songid=x'), 'PASSWORD64=***&password=***&api_key=***&token=***&songid=x');
  assert.equal(requestLine('GET', '/api/login?password64=c2Vj%2BcmV0%3D'), 'GET /api/login?password64=***');
  assert.equal(requestLine('GET', '/bucket/song_list_qzm.json'), 'GET /bucket/song_list_qzm.json');
  assert.equal(requestLine('GET', '/api/login?password64=a?password64=b'), 'GET /api/login?password64=***');
});

test('the settings file reads as systemd reads an environment file', () => {
  assert.deepEqual(parseEnvFile('# comment\nDATABASE_URL="postgres://a@b/c"\n\n  QV_SERVICE_PORT = 8917\nQV_X=\'y z\'\nnot a line\n'),
                   { DATABASE_URL: 'postgres://a@b/c', QV_SERVICE_PORT: '8917', QV_X: 'y z' });
});

test('levels and lists become the flags the player reads', () => {
  assert.deepEqual(accounts.levelColumns(99), { levelFlags: 0, admin: 1 });
  assert.deepEqual(accounts.levelColumns('3'), { levelFlags: 4, admin: 0 });
  assert.throws(() => accounts.levelColumns(5), /a level is one of 0, 1, 2, 3, 4, 99/);
  assert.equal(accounts.maskFromList('1, 3', 3, 'capabilities'), 5);
  assert.throws(() => accounts.maskFromList('4', 3, 'capabilities'), /capabilities are numbers from 1 to 3/);
  const row = { id: 7, name: 'x', display_name: 'X', email: '', level_flags: 2 | 8, admin: 0, caps: 2, score_groups: 1, disabled: 0 };
  assert.equal(accounts.levelOf(row), 4);
  assert.deepEqual(accounts.describe(row).flags,
                   { lev1: false, lev2: true, lev3: false, lev4: true, isadmin: false, cap1: false, cap2: true, cap3: false, scoregroup1: true, scoregroup2: false });
});

test('hash turns go address by address, a full line turns logins away, a hung-up client leaves the line', async () => {
  const { HashQueue, QueueFull, ClientGone } = passwords;
  const queue = new HashQueue(1, 5);
  const granted = [];
  const wait = (key, options = {}) => queue.acquire({ key, bounded: true, ...options }).then(() => { granted.push(key); });
  await wait('burst');
  const burst = [wait('burst'), wait('burst'), wait('burst')];
  const gone = new AbortController();
  const leaving = queue.acquire({ key: 'leaver', signal: gone.signal, bounded: true });
  const player = wait('player');
  await assert.rejects(queue.acquire({ key: 'late', bounded: true }), QueueFull);
  gone.abort();
  await assert.rejects(leaving, ClientGone);
  for (let i = 0; i < 4; ++i) {
    queue.release();
    await new Promise(setImmediate);
  }
  await Promise.all([...burst, player]);
  assert.deepEqual(granted, ['burst', 'burst', 'player', 'burst', 'burst']);
  assert.equal(queue.size, 0);
});

test('both guides give the s3cmd configuration the owner and mode the package test installs it with', () => {
  const fs = require('node:fs');
  const path = require('node:path');
  const root = path.join(__dirname, '..', '..');
  const flat = (file) => fs.readFileSync(path.join(root, file), 'utf8').replace(/\s+/g, ' ');
  for (const guide of ['service/README.md', 'README.md'])
    assert.match(flat(guide), /`s3cmd` configuration[^.]{0,60}owner root, group `quorvane-service`, mode 640/, guide);
  assert.match(flat('tests/package/install_test.sh'), /put_in_root "\$s3_data\/s3cfg" "\$s3cmd_config" root:quorvane-service 640/);
});

test('the packaged settings file lists every variable of the guide\'s settings table', () => {
  const fs = require('node:fs');
  const path = require('node:path');
  const guide = fs.readFileSync(path.join(__dirname, '..', 'README.md'), 'utf8');
  const table = guide.slice(guide.indexOf('| Variable | Option | Default |'), guide.indexOf('\n\n', guide.indexOf('| Variable | Option | Default |')));
  const settingsFile = fs.readFileSync(path.join(__dirname, '..', 'packaging', 'service.env'), 'utf8');
  const variables = [...new Set(table.match(/\b(?:QV_[A-Z0-9_]+|DATABASE_URL)\b/g))].filter((name) => name !== 'QV_SERVICE_DATA');
  assert.ok(variables.length >= 15, variables.join(' '));
  for (const name of variables) assert.match(settingsFile, new RegExp(`^#${name}=`, 'm'), name);
});
