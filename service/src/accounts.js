'use strict';
// What an account row means to the player: its level and flags, and the login answer built from them.

const flagNames = ['lev1', 'lev2', 'lev3', 'lev4', 'isadmin', 'cap1', 'cap2', 'cap3', 'scoregroup1', 'scoregroup2'];
const levels = [0, 1, 2, 3, 4, 99];
const adminLevel = 99;

// Bit n-1 of a mask stands for number n: level n, capability n, score group n.
function bit(n) { return 1 << (n - 1); }
function hasBit(mask, n) { return (Number(mask) & bit(n)) !== 0; }

function maskFromList(text, highest, what) {
  const mask = String(text).split(',').map((s) => s.trim()).filter(Boolean).reduce((acc, item) => {
    const n = /^\d{1,3}$/.test(item) ? Number(item) : NaN;
    if (!Number.isInteger(n) || n < 1 || n > highest) throw new Error(`${what} are numbers from 1 to ${highest}: "${text}"`);
    return acc | bit(n);
  }, 0);
  return mask;
}

function listFromMask(mask, highest) {
  const list = [];
  for (let n = 1; n <= highest; ++n) if (hasBit(mask, n)) list.push(n);
  return list;
}

// Whole decimal numbers only: Number() would read " " as 0, the free level, and "0x3" as 3.
function levelColumns(level) {
  const n = /^\d{1,3}$/.test(String(level)) ? Number(level) : NaN;
  if (!levels.includes(n)) throw new Error(`a level is one of ${levels.join(', ')}: "${level}"`);
  return n === adminLevel ? { levelFlags: 0, admin: 1 } : { levelFlags: n === 0 ? 0 : bit(n), admin: 0 };
}

// The level the player derives from the flags: administrator over everything, else the highest level flag.
function levelOf(row) {
  if (Number(row.admin)) return adminLevel;
  for (let n = 4; n >= 1; --n) if (hasBit(row.level_flags, n)) return n;
  return 0;
}

function flagsOf(row) {
  return {
    lev1: hasBit(row.level_flags, 1), lev2: hasBit(row.level_flags, 2),
    lev3: hasBit(row.level_flags, 3), lev4: hasBit(row.level_flags, 4),
    isadmin: Boolean(Number(row.admin)),
    cap1: hasBit(row.caps, 1), cap2: hasBit(row.caps, 2), cap3: hasBit(row.caps, 3),
    scoregroup1: hasBit(row.score_groups, 1), scoregroup2: hasBit(row.score_groups, 2),
  };
}

function describe(row) {
  return {
    id: Number(row.id), name: row.name, displayName: row.display_name, email: row.email,
    level: levelOf(row), caps: listFromMask(row.caps, 3), scoreGroups: listFromMask(row.score_groups, 2),
    disabled: Boolean(Number(row.disabled)), flags: flagsOf(row),
  };
}

function successAnswer(account, entitlement) {
  const answer = { status: 'ok', error: '',
                   user: { data: { ID: account.id, user_nicename: account.displayName, user_email: account.email } } };
  for (const flag of flagNames) answer[flag] = account.flags[flag];
  if (entitlement) answer.entitlement = entitlement;
  return answer;
}

function failureAnswer(error) {
  return { status: 'error', error };
}

const userNamePattern = /^[A-Za-z0-9._@+-]{1,64}$/;

function checkUserName(name) {
  if (!userNamePattern.test(String(name || '')))
    throw new Error('a user name is 1 to 64 letters, digits and . _ @ + -');
  return name;
}

module.exports = { flagNames, levelColumns, levelOf, flagsOf, describe, maskFromList, successAnswer, failureAnswer,
                   checkUserName, adminLevel, bit };
