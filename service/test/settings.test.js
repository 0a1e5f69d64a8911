'use strict';
// Settings that are refused at start, plainly and before anything is done with them.
const { describe, test } = require('node:test');
const assert = require('node:assert/strict');
const { backends, freshSite } = require('./lib/service');
const { isLoopback } = require('../src/proxies');

test('loopback is judged on "localhost" and IP literals, never on how a name begins', () => {
  const cases = [['127.0.0.1', true], ['127.8.9.10', true], ['::1', true], ['0:0:0:0:0:0:0:1', true], ['::ffff:127.0.0.1', true],
                 ['localhost', true], ['127.attacker.example', false], ['localhost.attacker.example', false],
                 ['127.0.0.1.nip.io', false], ['0.0.0.0', false], ['::', false], ['10.0.0.1', false], ['', false]];
  for (const [address, loopback] of cases) assert.equal(isLoopback(address), loopback, address);
});

describe('settings refused at start', () => {
  // A service that starts where it should have been refused is stopped by the time limit.
  const refused = { timeoutMs: 15000 };

  test('plain HTTP on a name that merely begins with 127. is refused', async () => {
    const site = await freshSite(backends[0]);
    const result = await site.cli(['serve', '--port', '0', '--listen', '127.attacker.example'], refused);
    assert.equal(result.code, 2);
    assert.match(result.stderr, /plain HTTP is served on loopback only: give --tls-cert and --tls-key to listen on 127\.attacker\.example/);
  });

  // [arguments, environment, what the refusal says]
  const numbers = [
    [['users', 'add', 'xena', '--level', ' '], {}, /a level is one of 0, 1, 2, 3, 4, 99: " "/],
    [['users', 'add', 'xena', '--level', '0x3'], {}, /a level is one of 0, 1, 2, 3, 4, 99: "0x3"/],
    [['users', 'add', 'xena', '--level', '2.0'], {}, /a level is one of/],
    [['users', 'add', 'xena', '--level', '1', '--caps', '0x1'], {}, /capabilities are numbers from 1 to 3: "0x1"/],
    [['users', 'add', 'xena', '--level', '1', '--score-groups', '1e0'], {}, /score groups are numbers from 1 to 2/],
    [['serve', '--port', ' '], {}, /--port takes a whole number from 0 to 65535: " "/],
    [['serve'], { QV_SERVICE_PORT: ' ' }, /QV_SERVICE_PORT takes a whole number from 0 to 65535: " "/],
    [['serve', '--port', '0', '--offline-days', '1e1'], {}, /--offline-days takes a whole number/],
    [['serve', '--port', '0'], { QV_SERVICE_OFFLINE_DAYS: '0x10' }, /QV_SERVICE_OFFLINE_DAYS takes a whole number/],
    [['serve', '--port', '0', '--download-log-limit', '+5'], {}, /--download-log-limit takes a whole number/],
    [['serve', '--port', '0', '--serve-bucket', '--throttle', '12.5'], {}, /--throttle takes a whole number/],
  ];
  test('numbers are whole decimal numbers, or refused', async () => {
    const site = await freshSite(backends[0]);
    for (const [args, env, message] of numbers) {
      const result = await site.cli(args, { env, input: 'xena-pw-12345\n', ...refused });
      assert.notEqual(result.code, 0, `${args.join(' ')} ${JSON.stringify(env)}`);
      assert.match(result.stderr, message, `${args.join(' ')} ${JSON.stringify(env)}`);
    }
    assert.equal((await site.cli(['users', 'list', '--json'])).stdout.trim(), '[]', 'no user was added');
  });

  const addresses = [
    ['mysql://admin:s3cret-pw@db.example.org/songs', /DATABASE_URL names a "mysql" database: only PostgreSQL/],
    ['sqlite:///var/lib/songs.db', /DATABASE_URL names a "sqlite" database/],
    ['file:songs.sqlite', /DATABASE_URL names a "file" database/],
    ['admin:s3cret-pw@db.example.org', /DATABASE_URL names a "admin" database/],
    ['not an address s3cret-pw', /DATABASE_URL is not a database address/],
  ];
  test('a DATABASE_URL that is not PostgreSQL\'s is refused by its scheme, the address never repeated', async () => {
    const site = await freshSite(backends[0]);
    for (const [url, message] of addresses) {
      const result = await site.cli(['users', 'list'], { env: { DATABASE_URL: url }, ...refused });
      assert.equal(result.code, 1, url);
      assert.match(result.stderr, message, url);
      assert.doesNotMatch(result.stderr + result.stdout, /s3cret/, url);
    }
  });
});
