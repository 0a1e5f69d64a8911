'use strict';
// The login request: user name and password in Base64 in the query, a JSON answer the player reads.
const accounts = require('./accounts');
const passwords = require('./passwords');
const entitlement = require('./entitlement');

const errors = {
  wrong: 'Unknown user name or wrong password',
  disabled: 'This account is disabled',
  tooMany: 'Too many attempts - please try again later',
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

  // The answer object for one request's query and client address.
  async answer(query, address) {
    const name = decode64(query.get('username64'));
    const password = decode64(query.get('password64'));
    const ticket = await this.limits.begin(name, address);
    if (!ticket) return accounts.failureAnswer(errors.tooMany);
    const row = await this.store.findUser(name);
    const matches = row ? await passwords.verifyPassword(password, row.password_hash)
                        : await passwords.verifyAgainstDecoy(password);
    // A disabled account is named only to someone who knows its password.
    const usable = matches && !Number(row.disabled);
    await this.limits.settle(ticket, usable);
    if (!matches) return accounts.failureAnswer(errors.wrong);
    if (!usable) return accounts.failureAnswer(errors.disabled);
    const account = accounts.describe(row);
    return accounts.successAnswer(account, await this.entitlementFor(account));
  }

  async entitlementFor(account) {
    if (!(this.offlineDays > 0)) return null;
    // The key never changes once made: read it once.
    this.key = this.key || await this.store.signingKey();
    return entitlement.sign(entitlement.payloadFor(account, Date.now(), this.offlineDays), this.key.privatePem);
  }
}

module.exports = { LoginService, errors, decode64 };
