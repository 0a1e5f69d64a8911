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
// Logins waiting for a hash, past which they are turned away at once: a longer wait helps nobody.
const waitingLimit = 50 * slots;

class QueueFull extends Error {}
class ClientGone extends Error {}

// Waiting hashes take turns by key (the client's address), so that a burst from one address waits
// behind itself, not in front of everyone else.
class HashQueue {
  constructor(slotCount, limit) {
    this.slots = slotCount;
    this.limit = limit;
    this.running = 0;
    this.waiting = new Map();
    this.size = 0;
  }

  acquire({ key = '', signal, bounded = false } = {}) {
    if (signal && signal.aborted) return Promise.reject(new ClientGone());
    if (this.running < this.slots) {
      ++this.running;
      return Promise.resolve();
    }
    if (bounded && this.size >= this.limit) return Promise.reject(new QueueFull());
    return new Promise((resolve, reject) => {
      const entry = { resolve };
      if (signal) {
        const onAbort = () => { this.remove(key, entry); reject(new ClientGone()); };
        signal.addEventListener('abort', onAbort, { once: true });
        entry.resolve = () => { signal.removeEventListener('abort', onAbort); resolve(); };
      }
      if (!this.waiting.has(key)) this.waiting.set(key, []);
      this.waiting.get(key).push(entry);
      ++this.size;
    });
  }

  remove(key, entry) {
    const queue = this.waiting.get(key);
    const at = queue ? queue.indexOf(entry) : -1;
    if (at < 0) return;
    queue.splice(at, 1);
    --this.size;
    if (queue.length === 0) this.waiting.delete(key);
  }

  // The slot passes straight to the next key in turn, so no newcomer can slip in between; that key
  // then goes to the back of the line.
  release() {
    const next = this.waiting.keys().next();
    if (next.done) {
      --this.running;
      return;
    }
    const queue = this.waiting.get(next.value);
    const entry = queue.shift();
    --this.size;
    this.waiting.delete(next.value);
    if (queue.length) this.waiting.set(next.value, queue);
    entry.resolve();
  }
}

const queue = new HashQueue(slots, waitingLimit);

// A turn at hashing: resolves to its release function. With `signal`, a client that hangs up while
// waiting leaves the line (ClientGone); with `bounded`, a line that is too long turns it away (QueueFull).
async function takeTurn({ key = '', signal, bounded = false } = {}) {
  await queue.acquire({ key, signal, bounded });
  let released = false;
  return () => {
    if (!released) queue.release();
    released = true;
  };
}

function derive(password, salt, params) {
  return scrypt(Buffer.from(password, 'utf8'), salt, params.keyLength,
                { N: params.N, r: params.r, p: params.p, maxmem: memoryFor(params) });
}

async function withTurn(work) {
  const release = await takeTurn();
  try { return await work(); } finally { release(); }
}

// "scrypt$N$r$p$salt$hash", salt and hash in base64.
async function hashPassword(password, params = defaults) {
  const salt = crypto.randomBytes(params.saltLength);
  const hash = await withTurn(() => derive(password, salt, params));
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

// For a caller that holds a turn already.
async function matches(password, stored) {
  const parsed = parseHash(stored);
  if (!parsed) return false;
  const given = await derive(password, parsed.salt, parsed);
  return crypto.timingSafeEqual(given, parsed.hash);
}

function verifyPassword(password, stored) {
  return withTurn(() => matches(password, stored));
}

// A stored hash to check unknown user names against, so that they take as long as known ones: random
// bytes with the standard cost, which no password matches.
const decoy = ['scrypt', defaults.N, defaults.r, defaults.p, crypto.randomBytes(defaults.saltLength).toString('base64'),
               crypto.randomBytes(defaults.keyLength).toString('base64')].join('$');

async function matchesDecoy(password) {
  await matches(password, decoy);
  return false;
}

module.exports = { hashPassword, verifyPassword, matches, matchesDecoy, takeTurn, parseHash, defaults, HashQueue, QueueFull, ClientGone };
