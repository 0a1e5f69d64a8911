#!/usr/bin/env node
// Load figures of the service on loopback, for SQLite and PostgreSQL:
//   login p99 at 20 concurrent clients (target: none; scrypt's cost is the point),
//   /health p99 while those logins run (target < 20 ms: hashing never blocks the event loop), beside
//   the same probe's p99 with nothing else running,
//   download-log writes per second at 20 concurrent clients.
//   node bench/run.js [--seconds N] [--json FILE]
// The machine's load average is reported with the figures: other work on the cores shows in every one.
'use strict';
const fs = require('fs');
const os = require('os');
const path = require('path');
const autocannon = require('autocannon');
const postgres = require('../test/lib/postgres');
const { freshSite, addUser, loginQuery } = require('../test/lib/service');

const seconds = Number(process.argv[process.argv.indexOf('--seconds') + 1]) || 10;
const jsonFile = process.argv.includes('--json') ? process.argv[process.argv.indexOf('--json') + 1] : '';
const healthTargetMs = 20;

const clients = 20;

function load(url, connections, duration, setupClient, verifyBody) {
  return autocannon({ url, connections, duration, timeout: 30, setupClient, verifyBody });
}

// A refused login is answered with 200 too: only "ok" counts as a login.
const loggedIn = (body) => body.startsWith('{"status":"ok"');

// Each connection is another user, as 20 people logging in would be.
function asOwnUser() {
  let next = 0;
  return (client) => client.setRequests([{ method: 'GET', path: `/api/login${loginQuery(`bench-${next % clients}`, `bench-pw-${next++ % clients}`)}` }]);
}

async function measure(backend) {
  const site = await freshSite(backend);
  for (let i = 0; i < clients; ++i) await addUser(site, `bench-${i}`, `bench-pw-${i}`, ['--level', '2', '--caps', '1']);
  const service = await site.serve(['--download-log-limit', '0']);
  try {
    // The same probe with nothing else running: what the machine alone costs.
    const idle = await load(`${service.base}/health`, 1, Math.max(2, Math.round(seconds / 2)));
    const [logins, health] = await Promise.all([
      load(`${service.base}/api/login`, clients, seconds, asOwnUser(), loggedIn),
      load(`${service.base}/health`, 1, seconds),
    ]);
    const writes = await load(`${service.base}/api/downloadlog?username64=YmVuY2gtMA%3D%3D&songid=sqzm0089_0301&playertype=zorl`, clients, seconds);
    return {
      database: backend.name, machineLoad: Number(os.loadavg()[0].toFixed(1)), cores: os.availableParallelism(),
      loginP99Ms: logins.latency.p99, loginsPerSecond: logins.requests.average, loginErrors: logins.errors + logins.non2xx,
      refusedLogins: logins.mismatches,
      idleHealthP99Ms: idle.latency.p99, healthP99Ms: health.latency.p99, healthTargetMs, healthMet: health.latency.p99 < healthTargetMs,
      downloadLogWritesPerSecond: writes.requests.average, downloadLogErrors: writes.errors + writes.non2xx,
    };
  } finally {
    await service.stop();
  }
}

async function main() {
  const backends = [{ name: 'SQLite', database: async () => ({}) }];
  let cluster = null;
  if (postgres.findPrograms()) {
    cluster = fs.mkdtempSync(path.join(os.tmpdir(), 'qv-pg-bench-'));
    fs.rmdirSync(cluster);
    const adminUrl = await postgres.startCluster(cluster);
    backends.push({ name: 'PostgreSQL', database: async () => ({ DATABASE_URL: await postgres.createDatabase(adminUrl) }) });
  } else {
    console.error(postgres.missingReason);
  }
  try {
    const results = [];
    for (const backend of backends) results.push(await measure(backend));
    console.table(results);
    if (jsonFile) fs.writeFileSync(jsonFile, JSON.stringify(results, null, 2));
    return results.every((r) => r.healthMet) ? 0 : 1;
  } finally {
    if (cluster) postgres.stopCluster(cluster);
  }
}

main().then((code) => { process.exitCode = code; }, (error) => { console.error(error); process.exitCode = 1; });
