#!/usr/bin/env node
// The local song service for development and tests: the service of service/ in demo mode, with its
// data (SQLite database, bucket folder) in one folder.
//
//   node server.js --data DIR [--port N] [--port-file FILE] [--throttle KB]
//
// DIR/bucket/            files served at /bucket/<name> ("{{service}}" in *.json reads as this server's address)
// DIR/service.sqlite     accounts (the demo accounts of README.md) and the download log
// DIR/downloadlog.jsonl  one line per download-log request as well, for tests to read
// DIR/faults.json        optional { "<bucket name>": "<fault>" } read at every request (see README.md)
'use strict';
const path = require('path');
const { main } = require('../../service/src/cli');

function argValue(name, fallback) {
  const i = process.argv.indexOf(name);
  return i >= 0 && i + 1 < process.argv.length ? process.argv[i + 1] : fallback;
}

const dataDir = path.resolve(argValue('--data', path.join(__dirname, 'data')));
const passed = process.argv.slice(2).filter((arg, i, all) => arg !== '--data' && all[i - 1] !== '--data');

// The demo's accounts and log stay in its own folder, whatever database the shell points at.
delete process.env.DATABASE_URL;
delete process.env.QV_SERVICE_CONFIG;

main(['serve', '--demo', '--serve-bucket', '--data', dataDir, '--faults', path.join(dataDir, 'faults.json'),
      '--download-log-file', path.join(dataDir, 'downloadlog.jsonl'), ...passed]).then((code) => {
  if (code !== null) process.exit(code);
});
