'use strict';
const { describe, test, after } = require('node:test');
const assert = require('node:assert/strict');
const { backends, freshSite, addUser, servedUntilTheEnd } = require('./lib/service');

const tooMany = { status: 'error', error: 'Too many attempts - please try again later' };
const wrong = { status: 'error', error: 'Unknown user name or wrong password' };
const from = (address) => ({ 'X-Forwarded-For': address });

for (const backend of backends) {
  describe(`failed login limits (${backend.name})`, { skip: backend.skip }, () => {
    const serve = servedUntilTheEnd(after);

    test('ten failures for one name lock that name from every address, not other names', async () => {
      const site = await freshSite(backend);
      await addUser(site, 'bob', 'bob-pw-12345');
      await addUser(site, 'carol', 'carol-pw-12345');
      const service = await serve(site, ['--behind-proxy']);
      for (let i = 1; i <= 10; ++i)
        assert.deepEqual(await service.login('bob', `guess-${i}`, from(`10.0.0.${i}`)), wrong);
      assert.deepEqual(await service.login('bob', 'bob-pw-12345', from('10.0.0.99')), tooMany, 'the right password is refused too');
      assert.equal((await service.login('carol', 'carol-pw-12345', from('10.0.0.99'))).status, 'ok');
    });

    test('ten failures from one address lock that address for every name, not other addresses', async () => {
      const site = await freshSite(backend);
      await addUser(site, 'dave', 'dave-pw-12345');
      const service = await serve(site, ['--behind-proxy']);
      for (let i = 1; i <= 10; ++i)
        assert.deepEqual(await service.login(`nobody-${i}`, 'whatever-pw', from('192.0.2.7')), wrong);
      assert.deepEqual(await service.login('dave', 'dave-pw-12345', from('192.0.2.7')), tooMany);
      assert.equal((await service.login('dave', 'dave-pw-12345', from('192.0.2.8'))).status, 'ok');
    });

    test('without --behind-proxy a forwarded address is not believed', async () => {
      const site = await freshSite(backend);
      await addUser(site, 'erin', 'erin-pw-12345');
      const service = await serve(site);
      for (let i = 1; i <= 10; ++i)
        assert.deepEqual(await service.login(`nobody-${i}`, 'whatever-pw', from(`198.51.100.${i}`)), wrong);
      assert.deepEqual(await service.login('erin', 'erin-pw-12345', from('198.51.100.50')), tooMany);
    });

    test('a success clears the name\'s earlier failures', async () => {
      const site = await freshSite(backend);
      await addUser(site, 'fay', 'fay-pw-12345');
      const service = await serve(site, ['--behind-proxy']);
      for (let i = 1; i <= 9; ++i) await service.login('fay', `guess-${i}`, from(`10.1.0.${i}`));
      assert.equal((await service.login('fay', 'fay-pw-12345', from('10.1.1.1'))).status, 'ok');
      for (let i = 1; i <= 9; ++i) await service.login('fay', `again-${i}`, from(`10.2.0.${i}`));
      assert.equal((await service.login('fay', 'fay-pw-12345', from('10.2.1.1'))).status, 'ok');
    });

    test('failures sent all at once cannot pass the limit together', async () => {
      const site = await freshSite(backend);
      await addUser(site, 'gus', 'gus-pw-12345');
      const service = await serve(site, ['--behind-proxy']);
      const answers = await Promise.all(Array.from({ length: 16 }, (_, i) => service.login('gus', `guess-${i}`, from(`10.3.0.${i}`))));
      // Attempts in flight count against each other, so a burst may be cut short, never let past.
      const failures = answers.filter((a) => a.error === wrong.error).length;
      assert.ok(failures >= 1 && failures <= 10, `${failures} attempts were checked`);
      assert.equal(answers.filter((a) => a.error === tooMany.error).length, 16 - failures);
      for (let i = failures; i < 10; ++i)
        assert.deepEqual(await service.login('gus', `later-${i}`, from(`10.3.1.${i}`)), wrong);
      assert.deepEqual(await service.login('gus', 'gus-pw-12345', from('10.3.2.1')), tooMany);
    });

    test('a burst of guesses from one address at a list of names locks none of them for other addresses', async () => {
      const site = await freshSite(backend);
      const names = ['jo', 'kai', 'lou', 'mo', 'ned'];
      await addUser(site, names[0], `${names[0]}-pw-12345`);
      await Promise.all(names.slice(1).map((name) => addUser(site, name, `${name}-pw-12345`)));
      const service = await serve(site, ['--behind-proxy']);
      const guesses = await Promise.all(names.flatMap((name) => Array.from({ length: 10 }, (_, i) =>
        service.login(name, `guess-${i}`, from('192.0.2.50')))));
      assert.ok(guesses.every((a) => a.error === wrong.error || a.error === tooMany.error));
      for (const name of names) {
        assert.equal((await service.login(name, `${name}-pw-12345`, from('192.0.2.51'))).status, 'ok', name);
        assert.deepEqual(await service.login(name, `${name}-pw-12345`, from('192.0.2.50')), tooMany, `${name} from the guessing address`);
      }
    });

    // Guesses (address, how many) in turn, then the right password from an address of its own.
    const lockCases = [
      { what: 'ten from one address', guesses: [['10.6.0.1', 10]], locked: false },
      { what: 'fourteen from two addresses', guesses: [['10.6.1.1', 7], ['10.6.1.2', 7]], locked: false },
      { what: 'ten from four addresses', guesses: [['10.6.2.1', 3], ['10.6.2.2', 3], ['10.6.2.3', 3], ['10.6.2.4', 1]], locked: true },
    ];
    test('a name is locked for everyone by failures from several addresses, never by one', async () => {
      const site = await freshSite(backend);
      await addUser(site, 'target-0', 'target-pw-0-1');
      await Promise.all(lockCases.slice(1).map((_, i) => addUser(site, `target-${i + 1}`, `target-pw-${i + 1}-1`)));
      const service = await serve(site, ['--behind-proxy']);
      await Promise.all(lockCases.map(async ({ guesses }, i) => {
        for (const [address, count] of guesses)
          for (let n = 0; n < count; ++n) assert.deepEqual(await service.login(`target-${i}`, `guess-${n}`, from(address)), wrong);
      }));
      for (const [i, { what, locked }] of lockCases.entries()) {
        const answer = await service.login(`target-${i}`, `target-pw-${i}-1`, from(`10.7.0.${i}`));
        assert.equal(answer.error === tooMany.error, locked, `${what}: ${JSON.stringify(answer)}`);
      }
    });

    test('many people behind one address logging in at once are not turned away', async () => {
      const site = await freshSite(backend);
      const people = Array.from({ length: 14 }, (_, i) => [`pupil-${i}`, `pupil-pw-${i}`]);
      await addUser(site, ...people[0]);
      await Promise.all(people.slice(1).map((person) => addUser(site, ...person)));
      const service = await serve(site);
      const answers = await Promise.all(people.map(([name, password]) => service.login(name, password)));
      assert.deepEqual(answers.map((a) => a.status), people.map(() => 'ok'));
    });

    test('two instances on one database share the limits, the accounts and the download log', async () => {
      const site = await freshSite(backend);
      await addUser(site, 'hal', 'hal-pw-12345');
      const [first, second] = [await serve(site, ['--behind-proxy']), await serve(site, ['--behind-proxy'])];
      for (let i = 1; i <= 10; ++i)
        await (i % 2 ? first : second).login('hal', `guess-${i}`, from(`10.4.0.${i}`));
      assert.deepEqual(await first.login('hal', 'hal-pw-12345', from('10.4.1.1')), tooMany);
      assert.deepEqual(await second.login('hal', 'hal-pw-12345', from('10.4.1.2')), tooMany);

      await addUser(site, 'ivy', 'ivy-pw-12345', ['--level', '2']);
      const [a, b] = [await first.login('ivy', 'ivy-pw-12345'), await second.login('ivy', 'ivy-pw-12345')];
      assert.deepEqual([a.status, b.status, a.lev2, b.lev2], ['ok', 'ok', true, true]);

      await first.get('/api/downloadlog?username64=aXZ5&songid=song_a_0301&playertype=zorl');
      await second.get('/api/downloadlog?username64=aXZ5&songid=song_b_0301&playertype=zorl');
      const log = JSON.parse((await site.cli(['downloads', '--json'])).stdout);
      assert.deepEqual(log.map((e) => [e.user, e.songId]), [['ivy', 'song_a_0301'], ['ivy', 'song_b_0301']]);
    });
  });
}
