'use strict';
// The Debian package: its layout, its metadata, and that the command inside it works on its own
// node_modules. Independent of the database, so it runs once.
const { describe, test } = require('node:test');
const assert = require('node:assert/strict');
const fs = require('node:fs');
const path = require('node:path');
const { execFileSync } = require('node:child_process');
const { tempDir, runCli } = require('./lib/service');

const script = path.join(__dirname, '..', 'packaging', 'build-deb.sh');
const version = require('../package.json').version;

describe('Debian package', () => {
  const out = tempDir('qv-deb-');
  let deb;

  test('build-deb.sh makes a package with the unit, settings, command and production modules', () => {
    deb = execFileSync(script, [out], { encoding: 'utf8' }).trim();
    const arch = execFileSync('dpkg', ['--print-architecture'], { encoding: 'utf8' }).trim();
    assert.equal(deb, path.join(out, `quorvane-service_${version}_${arch}.deb`));
    const field = (name) => execFileSync('dpkg-deb', ['-f', deb, name], { encoding: 'utf8' }).trim();
    assert.equal(field('Package'), 'quorvane-service');
    assert.equal(field('Version'), version);
    assert.match(field('Depends'), /^nodejs \(>= \d+\)/);

    const listing = execFileSync('dpkg-deb', ['-c', deb], { encoding: 'utf8', maxBuffer: 1 << 24 });
    for (const [mode, file] of [['-rwxr-xr-x', './usr/bin/quorvane-service'], ['-rw-r-----', './etc/quorvane-service/service.env'],
                                ['-rw-r--r--', './lib/systemd/system/quorvane-service.service'],
                                ['-rwxr-xr-x', './usr/lib/quorvane-service/bin/quorvane-service'],
                                ['-rw-r--r--', './usr/lib/quorvane-service/src/cli.js']])
      assert.match(listing, new RegExp(`^${mode.replace(/-/g, '\\-')} root/root .* ${file.replace(/\./g, '\\.')}$`, 'm'), file);
    assert.match(listing, /node_modules\/better-sqlite3\/build\/Release\/better_sqlite3\.node$/m);
    assert.match(listing, /node_modules\/pg\/package\.json$/m);
    assert.doesNotMatch(listing, /node_modules\/autocannon\//, 'no development modules');

    const control = tempDir('qv-deb-control-');
    execFileSync('dpkg-deb', ['-e', deb, control]);
    assert.equal(fs.readFileSync(path.join(control, 'conffiles'), 'utf8').trim(), '/etc/quorvane-service/service.env');
    assert.match(fs.readFileSync(path.join(control, 'postinst'), 'utf8'), /useradd --system [^;]*--shell \/usr\/sbin\/nologin [^;]* quorvane-service\n/);
  });

  test('the unit runs the service as its own user on its data folder, with the settings file', () => {
    assert.ok(deb, 'the package was built');
    const tree = tempDir('qv-deb-tree-');
    execFileSync('dpkg-deb', ['-x', deb, tree]);
    const unit = fs.readFileSync(path.join(tree, 'lib/systemd/system/quorvane-service.service'), 'utf8');
    assert.match(unit, /^User=quorvane-service$/m);
    assert.match(unit, /^EnvironmentFile=-\/etc\/quorvane-service\/service\.env$/m);
    assert.match(unit, /^ExecStart=\/usr\/bin\/node \/usr\/lib\/quorvane-service\/bin\/quorvane-service serve --data \/var\/lib\/quorvane-service$/m);
    assert.match(unit, /^ReadWritePaths=\/var\/lib\/quorvane-service$/m);
    assert.match(unit, /^ExecReload=\/bin\/kill -HUP \$MAINPID$/m, 'systemctl reload reads a renewed certificate');
    const wrapper = fs.readFileSync(path.join(tree, 'usr/bin/quorvane-service'), 'utf8');
    assert.match(wrapper, /QV_SERVICE_CONFIG="\$\{QV_SERVICE_CONFIG:-\/etc\/quorvane-service\/service\.env\}"/);
    assert.match(wrapper, /runuser -u quorvane-service/);
  });

  test('the packaged SQLite module is built for the Node.js the package depends on', () => {
    assert.ok(deb, 'the package was built');
    const tree = tempDir('qv-deb-abi-');
    execFileSync('dpkg-deb', ['-x', deb, tree]);
    const module = path.join(tree, 'usr/lib/quorvane-service/node_modules/better-sqlite3/build/Release/better_sqlite3.node');
    const symbols = execFileSync('nm', ['-D', '--defined-only', module], { encoding: 'utf8', maxBuffer: 1 << 24 });
    const abi = (symbols.match(/node_register_module_v(\d+)/) || [])[1];
    // Debian 12's Node.js 18 loads modules of ABI 108 only: anything else fails at the first start.
    const depends = execFileSync('dpkg-deb', ['-f', deb, 'Depends'], { encoding: 'utf8' });
    assert.match(depends, /nodejs \(>= 18\), nodejs \(<< 19\)/);
    assert.equal(abi, '108');
  });

  test('the packaged command works from its own modules and reads the settings file', async (t) => {
    assert.ok(deb, 'the package was built');
    if (process.versions.modules !== '108') {
      // Its SQLite module is Node.js 18's; tests/package/install_test.sh runs it there, in a Debian 12 root.
      t.skip(`this Node.js (${process.version}) cannot load the package's Node.js 18 module`);
      return;
    }
    const tree = tempDir('qv-deb-run-');
    execFileSync('dpkg-deb', ['-x', deb, tree]);
    const data = tempDir();
    const settings = path.join(tempDir(), 'service.env');
    fs.writeFileSync(settings, `QV_SERVICE_DATA=${data}\n`);
    const main = path.join(tree, 'usr/lib/quorvane-service/bin/quorvane-service');
    const run = (args, input = '') => execFileSync(process.execPath, [main, ...args], { input, encoding: 'utf8',
                                                   env: { PATH: process.env.PATH, HOME: process.env.HOME, QV_SERVICE_CONFIG: settings } });
    assert.match(run(['users', 'add', 'olga', '--level', '4'], 'olga-pw-12345\n'), /added olga/);
    assert.equal(JSON.parse(run(['users', 'list', '--json']))[0].level, 4);
    assert.ok(fs.existsSync(path.join(data, 'service.sqlite')), 'the settings file named the data folder');
    assert.equal((await runCli(['users', 'list', '--json', '--data', data])).stdout.trim().length > 2, true);
  });
});
