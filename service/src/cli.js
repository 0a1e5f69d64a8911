'use strict';
// quorvane-service: serve, and the operator's commands around it.
const crypto = require('crypto');
const fs = require('fs');
const path = require('path');
const { parseOptions, integerSetting, UsageError } = require('./options');
const settings = require('./settings');
const { openDatabase } = require('./db');
const { Store } = require('./store');
const accounts = require('./accounts');
const passwords = require('./passwords');
const { addDemoAccounts } = require('./demo');
const { readNewPassword, expectPassword, endPassword } = require('./prompt');
const { LoginLimits } = require('./limits');
const { LoginService } = require('./login');
const { LocalBucket } = require('./bucket');
const { Service, defaultDownloadLogLimit } = require('./server');
const { bucketInit } = require('./bucket-init');
const { deploymentSettings, checkedAddress } = require('./deployment');
const { TrustedProxies, isLoopback } = require('./proxies');

const usage = `usage:
  quorvane-service serve [--data DIR] [--port N] [--listen ADDR] [--demo] [--offline-days N]
                         [--tls-cert FILE --tls-key FILE] [--behind-proxy [--trusted-proxy ADDR[,ADDR...]]] [--serve-bucket]
                         [--public-url URL] [--storage-base URL] [--name TEXT] [--login-url URL]
                         [--subscribe-url URL] [--account-url URL] [--download-log-limit N]
  quorvane-service users add NAME --level L [--caps 1,2,3] [--score-groups 1,2] [--display-name TEXT] [--email ADDR]
  quorvane-service users set NAME [--level L] [--caps LIST] [--score-groups LIST] [--display-name TEXT] [--email ADDR]
  quorvane-service users passwd|disable|enable NAME
  quorvane-service users rename OLD NEW
  quorvane-service users list [--json]
  quorvane-service users --demo
  quorvane-service downloads [--since DATE] [--json]
  quorvane-service bucket init [--s3cmd-config FILE] [--bucket NAME] [--login-url URL] [--force]
  quorvane-service key [--hex | --fingerprint]
Every command takes --data DIR; DATABASE_URL selects PostgreSQL. A password is read from standard
input or a prompt, never from the command line.`;

const defaultPort = 8917;
const defaultOfflineDays = 14;

async function withStore(options, work, { mending = false } = {}) {
  const db = await openDatabase(settings.databaseSettings(options), { mending });
  try {
    return await work(new Store(db));
  } finally {
    await db.close();
  }
}

// --- serve

function serveSettings(options, env = process.env) {
  const listen = options.listen || env.QV_SERVICE_LISTEN || '127.0.0.1';
  const tlsCert = options['tls-cert'] || env.QV_SERVICE_TLS_CERT;
  const tlsKey = options['tls-key'] || env.QV_SERVICE_TLS_KEY;
  const behindProxy = Boolean(options['behind-proxy'] || /^(1|true|yes)$/i.test(env.QV_SERVICE_BEHIND_PROXY || ''));
  const serveBucket = Boolean(options['serve-bucket'] || /^(1|true|yes)$/i.test(env.QV_SERVICE_SERVE_BUCKET || ''));
  if (!serveBucket && (options.throttle !== undefined || options.faults !== undefined))
    throw new UsageError('--throttle and --faults are for the bucket served with --serve-bucket');
  const trustedProxies = new TrustedProxies(options['trusted-proxy'] ?? env.QV_SERVICE_TRUSTED_PROXY ?? '');
  if (Boolean(tlsCert) !== Boolean(tlsKey)) throw new UsageError('--tls-cert and --tls-key go together');
  if (behindProxy && !isLoopback(listen) && !trustedProxies.named)
    throw new UsageError(`listening on ${listen} behind a proxy: name the proxies whose X-Forwarded-For is believed with ` +
                         '--trusted-proxy ADDR[,ADDR...] (QV_SERVICE_TRUSTED_PROXY)');
  if (!isLoopback(listen) && !tlsCert && !behindProxy)
    throw new UsageError(`plain HTTP is served on loopback only: give --tls-cert and --tls-key to listen on ${listen}, ` +
                         'or --behind-proxy when a TLS proxy is in front');
  return {
    listen, behindProxy, serveBucket, trustedProxies,
    port: integerSetting(options, 'port', env, 'QV_SERVICE_PORT', defaultPort, { max: 65535 }),
    offlineDays: integerSetting(options, 'offline-days', env, 'QV_SERVICE_OFFLINE_DAYS', defaultOfflineDays, { max: 3650 }),
    tls: tlsCert ? { cert: fs.readFileSync(tlsCert), key: fs.readFileSync(tlsKey), certFile: tlsCert, keyFile: tlsKey } : null,
    throttleKB: integerSetting(options, 'throttle', env, null, 0),
    downloadLogLimit: integerSetting(options, 'download-log-limit', env, 'QV_SERVICE_DOWNLOAD_LOG_LIMIT', defaultDownloadLogLimit,
                                     { max: 1000000 }),
    deployment: deploymentSettings(options, env),
  };
}

async function serve(argv) {
  const { options } = parseOptions(argv, {
    values: ['data', 'port', 'listen', 'offline-days', 'tls-cert', 'tls-key', 'port-file', 'throttle', 'faults', 'download-log-file',
             'public-url', 'storage-base', 'name', 'login-url', 'subscribe-url', 'account-url', 'download-log-limit',
             'trusted-proxy'],
    flags: ['demo', 'behind-proxy', 'serve-bucket'],
  });
  const config = serveSettings(options);
  const dbSettings = settings.databaseSettings(options);
  const db = await openDatabase(dbSettings);
  const store = new Store(db);
  if (options.demo) await addDemoAccounts(store, passwords.hashPassword);
  const { publicKey } = await store.signingKey();
  const service = new Service({
    store,
    login: new LoginService({ store, limits: new LoginLimits(store), offlineDays: config.offlineDays }),
    bucket: config.serveBucket
      ? new LocalBucket({ dir: path.join(dbSettings.dataDir, 'bucket'), faultsFile: options.faults, throttleKB: config.throttleKB })
      : null,
    downloadLogFile: options['download-log-file'], behindProxy: config.behindProxy, trustedProxies: config.trustedProxies,
    tls: config.tls,
    deployment: config.deployment, publicKey, downloadLogLimit: config.downloadLogLimit,
  });
  // The signals are handled before anyone can learn the port, so that none arrives unhandled.
  stopOnSignals(service, db);
  process.on('SIGHUP', () => readCertificateAgain(service, config.tls));
  const port = await service.listen(config.port, config.listen);
  if (options['port-file']) fs.writeFileSync(options['port-file'], String(port));
  console.log(`song service on port ${port} (${db.kind}${config.tls ? ', TLS' : ''})`);
  return null;
}

// A renewed certificate is taken without a restart (systemctl reload); connections already open
// keep the one they began with. A renewal that cannot be read leaves the one in use.
function readCertificateAgain(service, tls) {
  if (!tls) return console.log('SIGHUP: no TLS certificate to read again');
  try {
    service.server.setSecureContext({ cert: fs.readFileSync(tls.certFile), key: fs.readFileSync(tls.keyFile) });
    console.log(`TLS certificate read again from ${tls.certFile}`);
  } catch (error) {
    console.error(`the TLS certificate could not be read again (${error.code || 'not a certificate and key'}): the one in use is kept`);
  }
}

function stopOnSignals(service, db) {
  const stop = () => {
    setTimeout(() => process.exit(0), 1000).unref();
    service.close().then(() => db.close()).finally(() => process.exit(0));
  };
  process.on('SIGTERM', stop);
  process.on('SIGINT', stop);
}

// --- users

const userValues = ['data', 'level', 'caps', 'score-groups', 'display-name', 'email'];

function userChanges(options) {
  return {
    ...(options.level !== undefined ? accounts.levelColumns(options.level) : {}),
    caps: options.caps !== undefined ? accounts.maskFromList(options.caps, 3, 'capabilities') : undefined,
    scoreGroups: options['score-groups'] !== undefined ? accounts.maskFromList(options['score-groups'], 2, 'score groups') : undefined,
    displayName: options['display-name'],
    email: options.email,
  };
}

function requireName(positional) {
  if (positional.length !== 1) throw new UsageError('name one user');
  return accounts.checkUserName(positional[0]);
}

function mustExist(found, name) {
  if (!found) throw new Error(`no user ${name}`);
}

const userCommands = {
  async add(store, options, positional) {
    const name = requireName(positional);
    if (options.level === undefined) throw new UsageError('users add needs --level');
    const passwordHash = await passwords.hashPassword(await readNewPassword());
    const added = await store.addUser({ name, displayName: name, email: '', ...dropUndefined(userChanges(options)), passwordHash });
    if (!added) throw new Error(`user ${name} exists already`);
    console.log(`added ${name}`);
  },
  async set(store, options, positional) {
    const name = requireName(positional);
    const changes = dropUndefined(userChanges(options));
    if (Object.keys(changes).length === 0) throw new UsageError('users set needs something to change');
    mustExist(await store.updateUser(name, changes), name);
    console.log(`changed ${name}`);
  },
  async passwd(store, options, positional) {
    const name = requireName(positional);
    mustExist(await store.findUser(name), name);
    await store.updateUser(name, { passwordHash: await passwords.hashPassword(await readNewPassword()) });
    console.log(`new password for ${name}`);
  },
  // Also while names that differ only in case keep the database from being brought up to date.
  async rename(store, options, positional) {
    if (positional.length !== 2) throw new UsageError('users rename takes the old name and the new one');
    const [oldName, newName] = [positional[0], accounts.checkUserName(positional[1])];
    mustExist(await store.findUserExactly(oldName), oldName);
    if (!(await store.renameUser(oldName, newName))) throw new Error(`user ${newName} exists already`);
    console.log(`renamed ${oldName} to ${newName}`);
  },
  async disable(store, options, positional) { await setDisabled(store, requireName(positional), 1); },
  async enable(store, options, positional) { await setDisabled(store, requireName(positional), 0); },
  async list(store, options) {
    const users = (await store.listUsers()).map(accounts.describe);
    console.log(options.json ? JSON.stringify(users.map(({ flags, ...user }) => user), null, 2) : userTable(users));
  },
};

function dropUndefined(object) {
  return Object.fromEntries(Object.entries(object).filter(([, value]) => value !== undefined));
}

async function setDisabled(store, name, disabled) {
  mustExist(await store.updateUser(name, { disabled }), name);
  console.log(`${disabled ? 'disabled' : 'enabled'} ${name}`);
}

// Control characters in what clients or operators wrote (an escape sequence, a bell, a line break)
// are printed as visible escapes, so that a table on a terminal shows what is there and nothing more.
const escapes = { '\n': '\\n', '\r': '\\r', '\t': '\\t', '\\': '\\\\' };
function visible(text) {
  return String(text).replace(/[\u0000-\u001f\u007f-\u009f\\]/g,
                              (c) => escapes[c] || `\\x${c.charCodeAt(0).toString(16).padStart(2, '0')}`);
}

function table(header, rows) {
  const cells = rows.map((row) => row.map(visible));
  const widths = header.map((title, i) => Math.max(title.length, ...cells.map((row) => row[i].length)));
  return [header, ...cells].map((row) => row.map((cell, i) => cell.padEnd(widths[i])).join('  ').trimEnd()).join('\n');
}

function userTable(users) {
  return table(['ID', 'NAME', 'LEVEL', 'CAPS', 'GROUPS', 'STATE', 'DISPLAY NAME', 'EMAIL'],
               users.map((u) => [u.id, u.name, u.level, u.caps.join(',') || '-', u.scoreGroups.join(',') || '-',
                                 u.disabled ? 'disabled' : 'active', u.displayName, u.email]));
}

async function users(argv) {
  const { options, positional } = parseOptions(argv, { values: userValues, flags: ['json', 'demo'] });
  const [command, ...rest] = positional;
  if (command && !userCommands[command]) throw new UsageError(`unknown users command ${command}`);
  if (!command && !options.demo) throw new UsageError('users needs a command');
  if (command === 'add' || command === 'passwd') expectPassword();
  const mending = (command === 'rename' || command === 'list') && !options.demo;
  await withStore(options, async (store) => {
    if (options.demo) await addDemoAccounts(store, passwords.hashPassword);
    if (command) await userCommands[command](store, options, rest);
  }, { mending });
}

// --- downloads, key, bucket

function sinceTime(text) {
  if (!text) return 0;
  const time = Date.parse(text);
  if (Number.isNaN(time)) throw new UsageError(`--since takes a date such as 2026-03-01 or 2026-03-01T12:00:00Z: "${text}"`);
  return time;
}

// Row by row as they come from the database, which may hold more than fits in memory. The text
// table's columns have fixed widths for that reason; a longer value only pushes the rest along.
const downloadColumns = [['TIME', 24], ['USER', 16], ['SONG', 24], ['PLAYER', 8], ['CLIENT', 0]];

function downloadEntry(row) {
  return { time: new Date(Number(row.at)).toISOString(), user: row.user_name, songId: row.song_id,
           playerType: row.player_type, client: row.client };
}

function downloadLine(cells) {
  return cells.map((cell, i) => visible(cell).padEnd(downloadColumns[i][1])).join('  ').trimEnd();
}

async function downloads(argv) {
  const { options } = parseOptions(argv, { values: ['data', 'since'], flags: ['json'] });
  const since = sinceTime(options.since);
  await withStore(options, async (store) => {
    let count = 0;
    if (!options.json) await write(`${downloadLine(downloadColumns.map(([title]) => title))}\n`);
    for await (const row of store.eachDownload(since)) {
      const entry = downloadEntry(row);
      await write(options.json ? `${count ? ',\n' : '[\n'}  ${JSON.stringify(entry)}` : `${downloadLine(Object.values(entry))}\n`);
      ++count;
    }
    if (options.json) await write(count ? '\n]\n' : '[]\n');
  });
}

// Waits for a full pipe to drain, so that a slow reader does not make the output pile up here.
function write(text) {
  return new Promise((resolve) => {
    if (process.stdout.write(text)) resolve();
    else process.stdout.once('drain', resolve);
  });
}

// What a musician compares with what the player shows on joining: SHA-256 of the key's 32 bytes,
// in groups of four hex digits.
function fingerprint(rawKey) {
  return crypto.createHash('sha256').update(rawKey).digest('hex').toUpperCase().match(/.{4}/g).join(' ');
}

async function key(argv) {
  const { options } = parseOptions(argv, { values: ['data'], flags: ['hex', 'fingerprint'] });
  if (options.hex && options.fingerprint) throw new UsageError('key takes --hex or --fingerprint, not both');
  const { publicKey } = await withStore(options, (store) => store.signingKey());
  const raw = Buffer.from(publicKey, 'base64');
  console.log(options.hex ? raw.toString('hex') : options.fingerprint ? fingerprint(raw) : publicKey);
}

async function bucket(argv, env = process.env) {
  const { options, positional } = parseOptions(argv, { values: ['data', 's3cmd-config', 'bucket', 'login-url'], flags: ['force'] });
  if (positional.join(' ') !== 'init') throw new UsageError('the bucket command is "bucket init"');
  const config = options['s3cmd-config'] || env.QV_S3CMD_CONFIG;
  const name = options.bucket || env.QV_S3_BUCKET;
  const loginUrl = options['login-url'] || env.QV_SERVICE_LOGIN_URL;
  if (!config || !name || !loginUrl)
    throw new UsageError('bucket init needs --s3cmd-config, --bucket and --login-url (or QV_S3CMD_CONFIG, QV_S3_BUCKET, QV_SERVICE_LOGIN_URL)');
  // The players are sent to this address: it must be one they can reach.
  const login = checkedAddress(loginUrl, options['login-url'] ? '--login-url' : 'QV_SERVICE_LOGIN_URL');
  await bucketInit({ config, bucket: name, loginUrl: login, force: Boolean(options.force) });
}

const commands = { serve, users, downloads, key, bucket };

// Resolves to an exit code, or null while the service runs.
async function main(argv) {
  settings.loadSettingsFile();
  const [command, ...rest] = argv;
  try {
    if (!commands[command]) throw new UsageError(command ? `unknown command ${command}` : 'name a command');
    const result = await commands[command](rest);
    return result === null ? null : 0;
  } catch (error) {
    console.error(`quorvane-service: ${error.message}`);
    if (error instanceof UsageError) console.error(usage);
    return error instanceof UsageError ? 2 : 1;
  } finally {
    endPassword();
  }
}

module.exports = { main, serveSettings, usage };
