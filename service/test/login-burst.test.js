'use strict';
// A burst of logins from one address must not hold up everyone else's.
const { describe, test, after } = require('node:test');
const assert = require('node:assert/strict');
const net = require('node:net');
const { backends, freshSite, addUser, servedUntilTheEnd, loginQuery } = require('./lib/service');

const tooMany = 'Too many attempts - please try again later';
const wrong = 'Unknown user name or wrong password';

// One login on its own connection: `sent` once the request is written; `answer` the parsed answer,
// or null when the client hangs up as soon as it has sent it.
function rawLogin(port, name, address, { drop, password = 'guess-pw-123', path }) {
  let sent;
  const written = new Promise((resolve) => { sent = resolve; });
  const answer = new Promise((resolve) => {
    let text = '';
    const socket = net.connect(port, '127.0.0.1', () => {
      socket.write(`GET ${path || `/api/login${loginQuery(name, password)}`} HTTP/1.1\r\nHost: x\r\nX-Forwarded-For: ${address}\r\n` +
                   'Connection: close\r\n\r\n', () => {
        sent();
        if (drop) { socket.destroy(); resolve(null); }
      });
    });
    socket.on('data', (d) => { text += d; });
    socket.on('end', () => {
      try { resolve(JSON.parse(text.slice(text.indexOf('\r\n\r\n') + 4))); } catch (error) { resolve({ unreadable: text }); }
    });
    socket.on('error', () => { sent(); resolve(null); });
  });
  return { sent: written, answer };
}

// On a connection of its own, as a player joining during the burst comes in.
async function timedLogin(service, name, password, address) {
  const started = Date.now();
  const answer = await rawLogin(service.port, name, address, { drop: false, password }).answer;
  return { answer, ms: Date.now() - started };
}

// 300 requests sent and dropped within 0.25 s.
async function droppedBurst(service, path) {
  const logins = [];
  for (let batch = 0; batch < 10; ++batch) {
    for (let i = 0; i < 30; ++i) logins.push(rawLogin(service.port, `nobody-${batch}-${i}`, '203.0.113.66', { drop: true, path }));
    await new Promise((r) => setTimeout(r, 25));
  }
  return logins;
}

const bursts = [
  { what: '300 logins sent and dropped within 0.25 s', fire: (service) => droppedBurst(service) },
  { what: '90 wrong logins at once that wait for their answers',
    async fire(service) {
      return Array.from({ length: 90 }, (_, i) => rawLogin(service.port, `nobody-${i}`, '203.0.113.77', { drop: false }));
    },
    check(answers) {
      assert.ok(answers.every((a) => a.error === wrong || a.error === tooMany), JSON.stringify(answers.find((a) => a.status !== 'error')));
      const checked = answers.filter((a) => a.error === wrong).length;
      assert.ok(checked <= 20, `${checked} of the burst's passwords were checked`);
    } },
];

for (const backend of backends) {
  describe(`a burst of logins from one address (${backend.name})`, { skip: backend.skip }, () => {
    const serve = servedUntilTheEnd(after);

    for (const burst of bursts) {
      test(`${burst.what} do not hold up another address's login`, async () => {
        const site = await freshSite(backend);
        await addUser(site, 'real', 'real-pw-12345');
        const service = await serve(site, ['--behind-proxy']);
        // What this machine takes for a login behind as many connections that cost nothing.
        const health = await droppedBurst(service, '/health');
        await Promise.all(health.map((l) => l.sent));
        const quiet = await timedLogin(service, 'real', 'real-pw-12345', '198.51.100.5');
        assert.equal(quiet.answer.status, 'ok');

        const logins = await burst.fire(service);
        await Promise.all(logins.map((l) => l.sent));
        const during = await timedLogin(service, 'real', 'real-pw-12345', '198.51.100.6');
        assert.equal(during.answer.status, 'ok');
        // Generous against a busy machine, far below the burst's own length (seconds to tens of seconds).
        const bound = 1000 + 3 * quiet.ms;
        assert.ok(during.ms < bound, `the login took ${during.ms} ms during the burst (bound ${bound} ms, ` +
                                     `${quiet.ms} ms behind as many health checks)`);
        const answers = await Promise.all(logins.map((l) => l.answer));
        if (burst.check) burst.check(answers);
        assert.deepEqual(await service.get('/health'), { status: 200, body: 'ok' });
      });
    }
  });
}
