'use strict';
// bucket init against a real S3 API (s3rver, tools/s3). It touches no database, so it runs once.
const { describe, test, after } = require('node:test');
const assert = require('node:assert/strict');
const fs = require('node:fs');
const path = require('node:path');
const { execFileSync } = require('node:child_process');
const { tempDir, runCli } = require('./lib/service');

const s3tools = path.join(__dirname, '..', '..', 'tools', 's3');
const missing = !fs.existsSync(path.join(s3tools, 'node_modules', 's3rver')) ? 's3rver is not installed (scripts/setup): skipped'
              : !fs.existsSync('/usr/bin/s3cmd') ? 's3cmd is not installed: skipped' : false;

describe('bucket init', { skip: missing }, () => {
  const data = missing ? '' : tempDir('qv-s3-');
  after(() => { if (!missing) execFileSync(path.join(s3tools, 'stop-s3'), ['--data', data]); });

  test('writes the ping file, control document and empty song lists, and keeps a live list unless forced', async () => {
    execFileSync(path.join(s3tools, 'start-s3'), ['--data', data, '--port', '0', '--bucket', 'qvtest'], { stdio: 'ignore' });
    const config = path.join(data, 's3cfg');
    const port = fs.readFileSync(path.join(data, 's3.port'), 'utf8').trim();
    const read = async (name) => { const r = await fetch(`http://127.0.0.1:${port}/qvtest/${name}`); return { status: r.status, body: await r.text() }; };
    const init = (...extra) => runCli(['bucket', 'init', '--s3cmd-config', config, '--bucket', 'qvtest',
                                       '--login-url', 'https://songs.example.org/api/login', ...extra]);

    const first = await init();
    assert.equal(first.code, 0, first.stderr);
    assert.deepEqual(await read('kestrumping.txt'), { status: 200, body: 'ok\n' });
    assert.deepEqual(JSON.parse((await read('zorlplayer_control.json')).body), { auth_url: 'https://songs.example.org/api/login', notconinfo: [] });
    for (const list of ['song_list_qzm.json', 'song_list_upload_test.json', 'song_list_ZORL_qzm_cap_0.json',
                        'song_list_ZORL_qzm_cap_1.json', 'song_list_ZORL_qzm_cap_2.json'])
      assert.deepEqual(JSON.parse((await read(list)).body), [], list);
    assert.equal(first.stdout.split('\n').filter((l) => l.startsWith('wrote ')).length, 7);

    const live = path.join(data, 'live.json');
    fs.writeFileSync(live, JSON.stringify([{ songId: 'song_0001_0301' }]));
    execFileSync('s3cmd', [`--config=${config}`, '--quiet', 'put', '--acl-public', live, 's3://qvtest/song_list_qzm.json']);
    const second = await init();
    assert.equal(second.code, 0, second.stderr);
    assert.match(second.stdout, /kept s3:\/\/qvtest\/song_list_qzm.json/);
    assert.equal(JSON.parse((await read('song_list_qzm.json')).body).length, 1);

    // --force replaces what it wrote, never a song list with songs in it.
    fs.writeFileSync(path.join(data, 'old-control.json'), '{"auth_url":"http://old.example/api/login"}');
    execFileSync('s3cmd', [`--config=${config}`, '--quiet', 'put', '--acl-public', path.join(data, 'old-control.json'),
                           's3://qvtest/zorlplayer_control.json']);
    const forced = await init('--force');
    assert.equal(forced.code, 0, forced.stderr);
    assert.match(forced.stdout, /kept s3:\/\/qvtest\/song_list_qzm\.json \(a song list with 1 songs: --force never empties one\)/);
    assert.deepEqual(JSON.parse((await read('song_list_qzm.json')).body), [{ songId: 'song_0001_0301' }]);
    assert.equal(JSON.parse((await read('zorlplayer_control.json')).body).auth_url, 'https://songs.example.org/api/login');
    assert.deepEqual(JSON.parse((await read('song_list_upload_test.json')).body), []);

    const output = [first, second].map((r) => r.stdout + r.stderr).join('');
    for (const secret of fs.readFileSync(config, 'utf8').match(/^(access_key|secret_key) = (.*)$/gm).map((l) => l.split(' = ')[1]))
      assert.ok(!output.includes(secret), 'the bucket keys stay out of the output');
  });

  test('refuses a login address the players could not use, never repeating a password in it', async () => {
    for (const [url, message] of [['songs.example.org/api/login', /--login-url takes an absolute http:\/\/ or https:\/\/ address/],
                                  ['ftp://songs.example.org/api/login', /--login-url takes an absolute/],
                                  ['https://admin:s3cret-pw@songs.example.org/api/login', /--login-url must not carry a user name or password/]]) {
      const result = await runCli(['bucket', 'init', '--s3cmd-config', '/nonexistent', '--bucket', 'qvtest', '--login-url', url]);
      assert.equal(result.code, 2, url);
      assert.match(result.stderr, message, url);
      assert.doesNotMatch(result.stderr + result.stdout, /s3cret/);
    }
    const fromSettings = await runCli(['bucket', 'init', '--s3cmd-config', '/nonexistent', '--bucket', 'qvtest'],
                                      { env: { QV_SERVICE_LOGIN_URL: '/api/login' } });
    assert.match(fromSettings.stderr, /QV_SERVICE_LOGIN_URL takes an absolute/);
  });

  test('says what it needs when the bucket is not named, with or without the --data every command takes', async () => {
    for (const extra of [[], ['--data', tempDir('qv-data-')]]) {
      const result = await runCli(['bucket', 'init', '--s3cmd-config', '/nonexistent', ...extra]);
      assert.equal(result.code, 2, extra.join(' '));
      assert.match(result.stderr, /bucket init needs --s3cmd-config, --bucket and --login-url/, extra.join(' '));
    }
  });
});
