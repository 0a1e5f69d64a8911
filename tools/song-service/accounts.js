'use strict';
// Accounts of the local song service: salted scrypt hashes, levels, capabilities, score groups.
const crypto = require('crypto');

// One documented demo account per level (see README.md). Passwords exist here only to make
// the hashes of a fresh accounts file; the file itself holds none.
const demoAccounts = [
  { name: 'demo-free',  password: 'free-demo-pw',  nicename: 'Demo Free',  flags: {} },
  { name: 'demo-basic', password: 'basic-demo-pw', nicename: 'Demo Basic', flags: { lev1: true } },
  { name: 'demo-pro',   password: 'pro-demo-pw',   nicename: 'Demo Pro',   flags: { lev2: true, cap1: true, scoregroup1: true } },
  { name: 'demo-lev3',  password: 'lev3-demo-pw',  nicename: 'Demo Three', flags: { lev3: true, cap1: true } },
  { name: 'demo-lev4',  password: 'lev4-demo-pw',  nicename: 'Demo Four',  flags: { lev2: true, lev4: true, cap2: true, scoregroup2: true } },
  { name: 'demo-admin', password: 'admin-demo-pw', nicename: 'Demo Admin', flags: { isadmin: true, cap1: true, cap2: true, cap3: true } },
];

const flagNames = ['lev1', 'lev2', 'lev3', 'lev4', 'isadmin', 'cap1', 'cap2', 'cap3', 'scoregroup1', 'scoregroup2'];

function hashPassword(password, salt) {
  return crypto.scryptSync(password, salt, 32).toString('hex');
}

function makeAccount(demo, id) {
  const salt = crypto.randomBytes(16).toString('hex');
  return { id, name: demo.name, nicename: demo.nicename, email: `${demo.name}@localhost`,
           salt, hash: hashPassword(demo.password, salt), flags: demo.flags };
}

function makeDemoAccounts() {
  return { accounts: demoAccounts.map((demo, i) => makeAccount(demo, i + 1)) };
}

function passwordMatches(account, password) {
  const expected = Buffer.from(account.hash, 'hex');
  const given = Buffer.from(hashPassword(password, account.salt), 'hex');
  return expected.length === given.length && crypto.timingSafeEqual(expected, given);
}

function loginAnswer(table, name, password) {
  const account = table.accounts.find((a) => a.name === name);
  if (!account || !passwordMatches(account, password))
    return { status: 'error', error: 'Unknown user name or wrong password' };

  const answer = { status: 'ok', error: '',
                   user: { data: { ID: account.id, user_nicename: account.nicename, user_email: account.email } } };
  for (const flag of flagNames)
    answer[flag] = Boolean(account.flags[flag]);
  return answer;
}

module.exports = { makeDemoAccounts, loginAnswer, hashPassword, demoAccounts };
