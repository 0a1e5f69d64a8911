'use strict';
// The login request: user name and password in Base64 in the query, a JSON answer the player reads.
const accounts = require('./accounts');
const passwords = require('./passwords');
const entitlement = require('./entitlement');
const { folded } = require('./store');

const errors = {
  wrong: 'Unknown user name or wrong password',
  disabled: 'This account is disabled',
  tooMany: 'Too many attempts - please try again later',
  nul: 'A user name or password cannot hold a NUL character',
  unavailable: 'The service is busy - please try again later',
};

function decode64(text) {
  return Buffer.from(text || '', 'base64').toString('utf8');
}

class LoginService {
  constructor({ store, limits, offlineDays }) {
    this.store = store;
    this.limits = limits;
    this.offlineDays = offlineDays;
  }

  // The answer object for one request's query and client address, or null when the client hung up
  // before its password was checked (`signal` fires then). The attempt waits for its turn at hashing
  // before any database work, so that a client that sends and hangs up costs nothing but its place
  // in the line, and turns are taken address by address.
  async answer(query, address, signal) {
    const name = decode64(query.get('username64'));
    const password = decode64(query.get('password64'));
    // No account has one, and PostgreSQL cannot store the name for the limits: the request is wrong.
    if (name.includes('\0') || password.includes('\0')) return { badRequest: true, ...accounts.failureAnswer(errors.nul) };
    if (!this.limits.enter(address)) return accounts.failureAnswer(errors.tooMany);
    let release;
    try {
      try {
        release = await passwords.takeTurn({ key: address, signal, bounded: true });
      } catch (error) {
        if (error instanceof passwords.QueueFull) return accounts.failureAnswer(errors.tooMany);
        if (error instanceof passwords.ClientGone) return null;
        throw error;
      }
      // Guesses at "Anna" and "anna" are guesses at one account.
      const ticket = await this.limits.begin(folded(name), address);
      if (!ticket) return accounts.failureAnswer(errors.tooMany);
      const row = await this.store.findUser(name);
      if (signal && signal.aborted) {
        await this.limits.abandon(ticket);
        return null;
      }
      const matches = row ? await passwords.matches(password, row.password_hash) : await passwords.matchesDecoy(password);
      // A disabled account is named only to someone who knows its password.
      const usable = matches && !Number(row.disabled);
      await this.limits.settle(ticket, usable);
      release();
      if (!matches) return accounts.failureAnswer(errors.wrong);
      if (!usable) return accounts.failureAnswer(errors.disabled);
      // The entitlement names the user as the player gave the name, which is what the player compares.
      const account = { ...accounts.describe(row), name };
      return accounts.successAnswer(account, await this.entitlementFor(account));
    } finally {
      if (release) release();
      this.limits.leave(address);
    }
  }

  async entitlementFor(account) {
    if (!(this.offlineDays > 0)) return null;
    // The key never changes once made: read it once.
    this.key = this.key || await this.store.signingKey();
    return entitlement.sign(entitlement.payloadFor(account, Date.now(), this.offlineDays), this.key.privatePem);
  }
}

module.exports = { LoginService, errors, decode64 };
