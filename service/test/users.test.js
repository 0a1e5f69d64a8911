'use strict';
const { describe, test, after } = require('node:test');
const assert = require('node:assert/strict');
const { backends, freshSite, addUser, servedUntilTheEnd } = require('./lib/service');
const { openDatabase } = require('../src/db');

const wrongPassword = { status: 'error', error: 'Unknown user name or wrong password' };

for (const backend of backends) {
  describe(`users (${backend.name})`, { skip: backend.skip }, () => {
    const serve = servedUntilTheEnd(after);

    test('a user added with the password on standard input is listed and logs in with its flags', async () => {
      const site = await freshSite(backend);
      await addUser(site, 'alice', 'alice-secret-1', ['--level', '2', '--caps', '1,3', '--score-groups', '2',
                                                       '--display-name', 'Alice Archer', '--email', 'alice@example.org']);
      const listed = JSON.parse((await site.cli(['users', 'list', '--json'])).stdout);
      assert.deepEqual(listed, [{ id: 1, name: 'alice', displayName: 'Alice Archer', email: 'alice@example.org', level: 2,
                                  caps: [1, 3], scoreGroups: [2], disabled: false }]);
      const text = (await site.cli(['users', 'list'])).stdout;
      assert.match(text, /^ID\s+NAME\s+LEVEL/);
      assert.match(text, /\n1\s+alice\s+2\s+1,3\s+2\s+active\s+Alice Archer\s+alice@example\.org\n/);

      const service = await serve(site);
      const answer = await service.login('alice', 'alice-secret-1');
      assert.equal(answer.status, 'ok');
      assert.deepEqual(answer.user, { data: { ID: 1, user_nicename: 'Alice Archer', user_email: 'alice@example.org' } });
      assert.deepEqual([answer.lev1, answer.lev2, answer.lev3, answer.lev4, answer.isadmin], [false, true, false, false, false]);
      assert.deepEqual([answer.cap1, answer.cap2, answer.cap3, answer.scoregroup1, answer.scoregroup2], [true, false, true, false, true]);
      assert.deepEqual(await service.login('alice', 'alice-secret-2'), wrongPassword);
      assert.deepEqual(await service.login('nobody', 'alice-secret-1'), wrongPassword);
    });

    test('passwd, disable and enable take effect on the running service', async () => {
      const site = await freshSite(backend);
      await addUser(site, 'bob', 'bob-first-pw');
      const service = await serve(site);
      assert.equal((await service.login('bob', 'bob-first-pw')).status, 'ok');

      const passwd = await site.cli(['users', 'passwd', 'bob'], { input: 'bob-second-pw\n' });
      assert.equal(passwd.code, 0, passwd.stderr);
      assert.deepEqual(await service.login('bob', 'bob-first-pw'), wrongPassword);
      assert.equal((await service.login('bob', 'bob-second-pw')).status, 'ok');

      assert.equal((await site.cli(['users', 'disable', 'bob'])).code, 0);
      assert.deepEqual(await service.login('bob', 'bob-second-pw'), { status: 'error', error: 'This account is disabled' });
      assert.deepEqual(await service.login('bob', 'not-his-pw'), wrongPassword, 'a wrong password does not reveal the account');
      assert.equal(JSON.parse((await site.cli(['users', 'list', '--json'])).stdout)[0].disabled, true);

      assert.equal((await site.cli(['users', 'enable', 'bob'])).code, 0);
      assert.equal((await service.login('bob', 'bob-second-pw')).status, 'ok');
    });

    test('set changes the level, flags and names; level 99 is the administrator', async () => {
      const site = await freshSite(backend);
      await addUser(site, 'carol', 'carol-pw-123', ['--level', '1', '--caps', '2']);
      const set = await site.cli(['users', 'set', 'carol', '--level', '99', '--caps', '', '--score-groups', '1,2', '--display-name', 'Carol C']);
      assert.equal(set.code, 0, set.stderr);
      const service = await serve(site);
      const answer = await service.login('carol', 'carol-pw-123');
      assert.deepEqual([answer.lev1, answer.isadmin, answer.cap2, answer.scoregroup1, answer.scoregroup2], [false, true, false, true, true]);
      assert.equal(answer.user.data.user_nicename, 'Carol C');
      assert.equal(JSON.parse((await site.cli(['users', 'list', '--json'])).stdout)[0].level, 99);
    });

    test('the command refuses passwords on its command line, short passwords, taken names and unknown users', async () => {
      const site = await freshSite(backend);
      const onCommandLine = await site.cli(['users', 'add', 'dave', '--level', '1', '--password', 'dave-pw-1234']);
      assert.equal(onCommandLine.code, 2);
      assert.match(onCommandLine.stderr, /unknown option --password/);
      assert.doesNotMatch(onCommandLine.stderr + onCommandLine.stdout, /dave-pw-1234/);

      const short = await site.cli(['users', 'add', 'dave', '--level', '1'], { input: 'short\n' });
      assert.equal(short.code, 1);
      assert.match(short.stderr, /at least 8 characters/);

      await addUser(site, 'dave', 'dave-pw-1234');
      const again = await site.cli(['users', 'add', 'dave', '--level', '2'], { input: 'other-pw-1234\n' });
      assert.equal(again.code, 1);
      assert.match(again.stderr, /exists already/);

      for (const args of [['users', 'passwd', 'erin'], ['users', 'disable', 'erin'], ['users', 'set', 'erin', '--level', '2']]) {
        const result = await site.cli(args, { input: 'erin-pw-1234\n' });
        assert.equal(result.code, 1, args.join(' '));
        assert.match(result.stderr, /no user erin/);
      }
      assert.equal((await site.cli(['users', 'add', 'frank', '--level', '5'], { input: 'frank-pw-1234\n' })).code, 1);
      assert.equal((await site.cli(['users', 'add', 'bad name', '--level', '1'], { input: 'frank-pw-1234\n' })).code, 1);
      const names = JSON.parse((await site.cli(['users', 'list', '--json'])).stdout).map((u) => u.name);
      assert.deepEqual(names, ['dave']);
    });

    test('the demo accounts exist only when asked for, and answer as documented', async () => {
      const site = await freshSite(backend);
      const plain = await serve(site);
      assert.deepEqual(await plain.login('demo-pro', 'pro-demo-pw'), wrongPassword);
      assert.deepEqual(JSON.parse((await site.cli(['users', 'list', '--json'])).stdout), []);
      await plain.stop();

      const demo = await serve(site, ['--demo']);
      const { body } = await demo.get(`/api/login?username64=${Buffer.from('demo-pro').toString('base64')}` +
                                      `&password64=${encodeURIComponent(Buffer.from('pro-demo-pw').toString('base64'))}`);
      assert.ok(body.startsWith('{"status":"ok","error":"","user":{"data":{"ID":3,"user_nicename":"Demo Pro","user_email":"demo-pro@localhost"}},' +
                                '"lev1":false,"lev2":true,"lev3":false,"lev4":false,"isadmin":false,"cap1":true,"cap2":false,"cap3":false,' +
                                '"scoregroup1":true,"scoregroup2":false,"entitlement":"'), body);
      const levels = { 'demo-free': 0, 'demo-basic': 1, 'demo-pro': 2, 'demo-lev3': 3, 'demo-lev4': 4, 'demo-admin': 99 };
      const listed = JSON.parse((await site.cli(['users', 'list', '--json'])).stdout);
      assert.deepEqual(Object.fromEntries(listed.map((u) => [u.name, u.level])), levels);
      const lev4 = await demo.login('demo-lev4', 'lev4-demo-pw');
      assert.deepEqual([lev4.lev2, lev4.lev4, lev4.cap2, lev4.scoregroup2], [true, true, true, true]);
    });

    test('a user name is one account whatever its case', async () => {
      const site = await freshSite(backend);
      await addUser(site, 'Anna', 'anna-pw-12345', ['--level', '1']);
      for (const other of ['anna', 'ANNA', 'aNNa']) {
        const again = await site.cli(['users', 'add', other, '--level', '2'], { input: 'other-pw-12345\n' });
        assert.equal(again.code, 1, other);
        assert.match(again.stderr, /exists already/, other);
      }
      assert.equal((await site.cli(['users', 'set', 'anna', '--level', '3'])).code, 0);
      const listed = JSON.parse((await site.cli(['users', 'list', '--json'])).stdout);
      assert.deepEqual(listed.map((u) => [u.name, u.level]), [['Anna', 3]]);
      const service = await serve(site);
      const answer = await service.login('aNNA', 'anna-pw-12345');
      assert.equal(answer.status, 'ok');
      assert.equal(JSON.parse(Buffer.from(answer.entitlement.split('.')[0], 'base64')).user, 'aNNA', 'named as the player gave it');
    });

    test('names of an older database that differ only in case stop the start, naming them, until renamed', async () => {
      const site = await freshSite(backend);
      await addUser(site, 'anna', 'anna-pw-12345');
      await addUser(site, 'bob', 'bob-pw-12345');
      // As an earlier version left it: no folded index yet, and the same names in other cases.
      const settings = { dataDir: site.data, databaseUrl: site.env.DATABASE_URL };
      const db = await openDatabase(settings);
      await db.exec('DROP INDEX users_name_folded');
      await db.run('DELETE FROM schema_migrations WHERE version = 5');
      for (const name of ['Anna', 'BOB'])
        await db.run("INSERT INTO users (name, password_hash, created_at, updated_at) SELECT ?, password_hash, 1, 1 FROM users WHERE name = ?",
                     [name, name.toLowerCase()]);
      await db.close();

      for (const args of [['serve', '--port', '0'], ['key'], ['users', 'set', 'anna', '--level', '2']]) {
        const refused = await site.cli(args, { timeoutMs: 15000 });
        assert.equal(refused.code, 1, args.join(' '));
        assert.match(refused.stderr, /user names that differ only in case: "Anna" and "anna"; "BOB" and "bob"\. .*users rename OLD NEW/, args.join(' '));
      }
      const listed = await site.cli(['users', 'list', '--json']);
      assert.deepEqual(JSON.parse(listed.stdout).map((u) => u.name), ['anna', 'bob', 'Anna', 'BOB']);
      const clash = await site.cli(['users', 'rename', 'Anna', 'ANNA']);
      assert.equal(clash.code, 1);
      assert.match(clash.stderr, /user ANNA exists already/);
      assert.match((await site.cli(['users', 'rename', 'nobody', 'x'])).stderr, /no user nobody/);
      for (const [from, to] of [['Anna', 'anna-b'], ['bob', 'robert']])
        assert.equal((await site.cli(['users', 'rename', from, to])).code, 0, `${from} to ${to}`);

      const service = await serve(site);
      assert.equal((await service.login('ANNA-B', 'anna-pw-12345')).status, 'ok');
      assert.equal((await service.login('Robert', 'bob-pw-12345')).status, 'ok');
      assert.equal((await service.login('bob', 'bob-pw-12345')).status, 'ok', 'BOB is bob now');
      const again = await site.cli(['users', 'add', 'Anna-B', '--level', '1'], { input: 'x-pw-1234567\n' });
      assert.match(again.stderr, /exists already/);
    });

    test('users --demo adds the demo accounts once, beside the existing users', async () => {
      const site = await freshSite(backend);
      await addUser(site, 'gina', 'gina-pw-1234');
      assert.equal((await site.cli(['users', '--demo'])).code, 0);
      assert.equal((await site.cli(['users', '--demo'])).code, 0);
      const names = JSON.parse((await site.cli(['users', 'list', '--json'])).stdout).map((u) => u.name);
      assert.deepEqual(names, ['gina', 'demo-free', 'demo-basic', 'demo-pro', 'demo-lev3', 'demo-lev4', 'demo-admin']);
    });
  });
}
