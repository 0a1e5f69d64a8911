'use strict';
// tools/song-service: the demo service as the player's tests and the run script start it. Its data
// stays in SQLite in its folder whatever DATABASE_URL says, so this runs once.
const { describe, test, after } = require('node:test');
const assert = require('node:assert/strict');
const fs = require('node:fs');
const path = require('node:path');
const { execFileSync, spawn } = require('node:child_process');
const { tempDir, waitFor, loginQuery } = require('./lib/service');

const tools = path.join(__dirname, '..', '..', 'tools', 'song-service');

describe('tools/song-service', () => {
  let child;
  after(() => child && child.kill());

  test('server.js serves the demo catalogue, demo logins, faults and the download log file', async () => {
    const data = tempDir();
    execFileSync('node', [path.join(tools, 'catalogue.js'), path.join(data, 'bucket'), '-', '--lists-only'], { stdio: 'ignore' });
    const portFile = path.join(data, 'port');
    child = spawn('node', [path.join(tools, 'server.js'), '--data', data, '--port', '0', '--port-file', portFile],
                  { env: { ...process.env, DATABASE_URL: 'postgres://nobody@127.0.0.1:9/none' }, stdio: 'ignore' });
    const port = await waitFor(() => fs.existsSync(portFile) && fs.readFileSync(portFile, 'utf8'), 20000, 'the port file');
    const base = `http://127.0.0.1:${port}`;
    const get = async (p) => { const r = await fetch(base + p); return { status: r.status, body: await r.text() }; };

    assert.deepEqual(await get('/bucket/kestrumping.txt'), { status: 200, body: 'ok\n' });
    assert.deepEqual(JSON.parse((await get('/bucket/zorlplayer_control.json')).body), { auth_url: `${base}/api/login`, notconinfo: [] });
    assert.equal(JSON.parse((await get('/bucket/song_list_qzm.json')).body).length, 3);
    assert.equal((await get('/bucket/missing.json')).status, 404);
    assert.equal((await get('/bucket/..%2Fservice.sqlite')).status, 404);

    const levels = { 'demo-free': ['free-demo-pw', []], 'demo-basic': ['basic-demo-pw', ['lev1']], 'demo-pro': ['pro-demo-pw', ['lev2', 'cap1', 'scoregroup1']],
                     'demo-lev3': ['lev3-demo-pw', ['lev3', 'cap1']], 'demo-lev4': ['lev4-demo-pw', ['lev2', 'lev4', 'cap2', 'scoregroup2']],
                     'demo-admin': ['admin-demo-pw', ['isadmin', 'cap1', 'cap2', 'cap3']] };
    for (const [name, [password, flags]] of Object.entries(levels)) {
      const answer = JSON.parse((await get(`/api/login${loginQuery(name, password)}`)).body);
      const set = ['lev1', 'lev2', 'lev3', 'lev4', 'isadmin', 'cap1', 'cap2', 'cap3', 'scoregroup1', 'scoregroup2'].filter((f) => answer[f]);
      assert.deepEqual([answer.status, set], ['ok', flags], name);
    }

    fs.writeFileSync(path.join(data, 'faults.json'), JSON.stringify({ 'song_list_qzm.json': 'html' }));
    assert.match((await get('/bucket/song_list_qzm.json')).body, /Please try again later/);
    fs.writeFileSync(path.join(data, 'faults.json'), '{}');
    assert.equal(JSON.parse((await get('/bucket/song_list_qzm.json')).body).length, 3);

    assert.deepEqual(await get('/api/downloadlog?username64=ZGVtby1wcm8%3D&songid=sqzm0090_0301&playertype=zorl'), { status: 200, body: 'ok' });
    const entry = JSON.parse(fs.readFileSync(path.join(data, 'downloadlog.jsonl'), 'utf8'));
    assert.deepEqual({ ...entry, time: '' }, { time: '', username64: 'ZGVtby1wcm8=', songid: 'sqzm0090_0301', playertype: 'zorl' });
    assert.match((await get('/web/song-score-links/?songid=sqzm0089_0301')).body, /Score links for sqzm0089_0301/);
    assert.ok(fs.existsSync(path.join(data, 'service.sqlite')), 'the demo keeps its data in its own folder');
  });

  test('start and stop run it in the background and report its port', () => {
    const data = tempDir();
    const out = execFileSync(path.join(tools, 'start'), ['--data', data, '--port', '0', '--lists-only'],
                             { env: { ...process.env, QZM: '/nonexistent' }, encoding: 'utf8' });
    const port = fs.readFileSync(path.join(data, 'service.port'), 'utf8');
    assert.equal(out.trim(), `song service on port ${port}`);
    const pid = Number(fs.readFileSync(path.join(data, 'service.pid'), 'utf8'));
    execFileSync(path.join(tools, 'stop'), ['--data', data]);
    assert.throws(() => process.kill(pid, 0), 'the service has ended');
    assert.equal(fs.existsSync(path.join(data, 'service.pid')), false);
  });
});
