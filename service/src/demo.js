'use strict';
// The documented demo accounts (tools/song-service/README.md), made only when asked for with --demo.
// Their passwords are published, so they are never made on a deployment by accident.
const { bit } = require('./accounts');
const { defaults } = require('./passwords');

const demoAccounts = [
  { name: 'demo-free',  password: 'free-demo-pw',  displayName: 'Demo Free',  levelFlags: 0, admin: 0, caps: 0, scoreGroups: 0 },
  { name: 'demo-basic', password: 'basic-demo-pw', displayName: 'Demo Basic', levelFlags: bit(1), admin: 0, caps: 0, scoreGroups: 0 },
  { name: 'demo-pro',   password: 'pro-demo-pw',   displayName: 'Demo Pro',   levelFlags: bit(2), admin: 0, caps: bit(1), scoreGroups: bit(1) },
  { name: 'demo-lev3',  password: 'lev3-demo-pw',  displayName: 'Demo Three', levelFlags: bit(3), admin: 0, caps: bit(1), scoreGroups: 0 },
  { name: 'demo-lev4',  password: 'lev4-demo-pw',  displayName: 'Demo Four',  levelFlags: bit(2) | bit(4), admin: 0, caps: bit(2), scoreGroups: bit(2) },
  { name: 'demo-admin', password: 'admin-demo-pw', displayName: 'Demo Admin', levelFlags: 0, admin: 1, caps: bit(1) | bit(2) | bit(3), scoreGroups: 0 },
];

// The passwords are published: a costly hash would protect nothing and slow down every test's start.
const demoHashCost = { ...defaults, N: 1024 };

// Adds the ones missing, in table order so that a fresh database numbers them 1 to 6.
async function addDemoAccounts(store, hashPassword) {
  const missing = [];
  for (const demo of demoAccounts)
    if (!(await store.findUser(demo.name))) missing.push(demo);
  const hashes = await Promise.all(missing.map((demo) => hashPassword(demo.password, demoHashCost)));
  for (const [i, { password, ...columns }] of missing.entries())
    await store.addUser({ ...columns, email: `${columns.name}@localhost`, passwordHash: hashes[i] });
}

module.exports = { demoAccounts, addDemoAccounts };
