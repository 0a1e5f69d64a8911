'use strict';
// Password hashes: scrypt with a random salt, the cost parameters kept in each hash so that they can
// be raised later without locking anyone out. Hashing runs on libuv's thread pool, never on the
// event loop, so a burst of logins does not hold up other requests.
const crypto = require('crypto');
const os = require('os');
const { promisify } = require('util');

const scrypt = promisify(crypto.scrypt);

const defaults = { N: 16384, r: 8, p: 1, keyLength: 32, saltLength: 16 };

function memoryFor({ N, r, p }) {
  return 128 * N * r * (p + 1) + 1024 * 1024;
}

// Hashes at once: one core fewer than the machine has, so that a burst of logins always leaves a
// core to the event loop and the database (the thread pool alone would take four).
const slots = Math.max(1, os.availableParallelism() - 1);
let running = 0;
const waiting = [];

function acquire() {
  if (running < slots) {
    ++running;
    return Promise.resolve();
  }
  return new Promise((resolve) => waiting.push(resolve));
}

// A waiting hash takes the slot over directly, so no newcomer can slip in between.
function release() {
  const next = waiting.shift();
  if (next) next();
  else --running;
}

async function derive(password, salt, params) {
  await acquire();
  try {
    return await scrypt(Buffer.from(password, 'utf8'), salt, params.keyLength,
                        { N: params.N, r: params.r, p: params.p, maxmem: memoryFor(params) });
  } finally {
    release();
  }
}

// "scrypt$N$r$p$salt$hash", salt and hash in base64.
async function hashPassword(password, params = defaults) {
  const salt = crypto.randomBytes(params.saltLength);
  const hash = await derive(password, salt, params);
  return ['scrypt', params.N, params.r, params.p, salt.toString('base64'), hash.toString('base64')].join('$');
}

function parseHash(stored) {
  const parts = String(stored || '').split('$');
  if (parts.length !== 6 || parts[0] !== 'scrypt') return null;
  const [N, r, p] = parts.slice(1, 4).map(Number);
  const salt = Buffer.from(parts[4], 'base64');
  const hash = Buffer.from(parts[5], 'base64');
  if (![N, r, p].every(Number.isInteger) || hash.length === 0) return null;
  return { N, r, p, salt, hash, keyLength: hash.length };
}

async function verifyPassword(password, stored) {
  const parsed = parseHash(stored);
  if (!parsed) return false;
  const given = await derive(password, parsed.salt, parsed);
  return crypto.timingSafeEqual(given, parsed.hash);
}

// A hash to check unknown user names against, so that they take as long as known ones.
let decoy = null;
async function verifyAgainstDecoy(password) {
  decoy = decoy || hashPassword(crypto.randomBytes(16).toString('hex'));
  await verifyPassword(password, await decoy);
  return false;
}

module.exports = { hashPassword, verifyPassword, verifyAgainstDecoy, parseHash, defaults };
