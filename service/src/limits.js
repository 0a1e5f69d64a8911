'use strict';
// Failed logins are counted per user name and per client address in the database, so that every
// instance on one database sees the same counts. An attempt is counted before its password is
// checked: attempts racing each other cannot slip past the limit together.

const maxFailures = 10;
const windowMs = 10 * 60 * 1000;

class LoginLimits {
  constructor(store, { max = maxFailures, window = windowMs } = {}) {
    this.store = store;
    this.max = max;
    this.window = window;
    this.lastPrune = 0;
  }

  // Starts an attempt: null when the name or the address is over its limit, else a ticket for settle().
  async begin(name, address, now = Date.now()) {
    await this.prune(now);
    const ids = [await this.store.addAttempt('name', name, now), await this.store.addAttempt('address', address, now)];
    const since = now - this.window;
    const [byName, byAddress] = [await this.store.countAttempts('name', name, since),
                                 await this.store.countAttempts('address', address, since)];
    if (byName > this.max || byAddress > this.max) {
      await this.store.removeAttempts(ids);
      return null;
    }
    return { name, ids };
  }

  // A failed attempt stays counted; a success removes its own count and the name's earlier failures.
  async settle(ticket, succeeded) {
    if (!succeeded) return;
    await this.store.removeAttempts(ticket.ids);
    await this.store.clearAttempts('name', ticket.name);
  }

  async prune(now) {
    if (now - this.lastPrune < 60 * 1000) return;
    this.lastPrune = now;
    await this.store.pruneAttempts(now - this.window);
  }
}

module.exports = { LoginLimits, maxFailures, windowMs };
