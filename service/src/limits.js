'use strict';
// Failed logins are counted per user name, per name and client address, and per address in the
// database, so that every instance on one database sees the same counts. One address's attempts at a
// name lock that name for it alone; they count towards the name's limit for everyone only up to a
// share, so that a lock for everyone takes several addresses. A name's attempt counts from its start, so guesses
// at one account racing each other cannot slip past the limit together; an address's counts only once
// it has failed, so that many people behind one address logging in at once are not turned away.
// An address's attempts in flight are bounded as well (in this instance), before any database work,
// so that a burst from one address is turned away at the door instead of being checked in full.

const maxFailures = 10;
const windowMs = 10 * 60 * 1000;
const maxInFlight = 20;
const perAddressShare = 3;

class LoginLimits {
  constructor(store, { max = maxFailures, window = windowMs, inFlight = maxInFlight, share = perAddressShare } = {}) {
    this.store = store;
    this.max = max;
    this.share = share;
    this.window = window;
    this.maxInFlight = inFlight;
    this.inFlight = new Map();
    this.lastPrune = 0;
  }

  // False when the address has as many attempts running as it may; else leave() must follow.
  enter(address) {
    const running = this.inFlight.get(address) || 0;
    if (running >= this.maxInFlight) return false;
    this.inFlight.set(address, running + 1);
    return true;
  }

  leave(address) {
    const running = this.inFlight.get(address) || 0;
    if (running <= 1) this.inFlight.delete(address);
    else this.inFlight.set(address, running - 1);
  }

  // Starts an attempt: null when the name or the address is over its limit, else a ticket for settle().
  async begin(name, address, now = Date.now()) {
    await this.prune(now);
    const id = await this.store.addAttempt('name', name, now, address);
    const { byName, byPair, byAddress } = await this.store.countAttempts(name, address, now - this.window, this.share);
    if (byName > this.max || byPair > this.max || byAddress >= this.max) {
      await this.store.removeAttempts([id]);
      return null;
    }
    return { name, address, id, at: now };
  }

  // A failure stays counted for the name and now counts for the address; a success removes the
  // name's count, its own and the earlier failures'.
  async settle(ticket, succeeded) {
    if (succeeded) await this.store.removeAttempts([ticket.id], ticket.name);
    else await this.store.addAttempt('address', ticket.address, ticket.at);
  }

  // An attempt that was never checked (the client hung up, or the hashes were too many) counts for nothing.
  async abandon(ticket) {
    await this.store.removeAttempts([ticket.id]);
  }

  async prune(now) {
    if (now - this.lastPrune < 60 * 1000) return;
    this.lastPrune = now;
    await this.store.pruneAttempts(now - this.window);
  }
}

module.exports = { LoginLimits, maxFailures, windowMs, maxInFlight, perAddressShare };
