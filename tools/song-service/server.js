#!/usr/bin/env node
// The local song service: a storage bucket served from a folder (GET only, like the public
// bucket) and the web API's login and download-log endpoints. No dependencies beyond Node.js.
//
//   node server.js --data DIR [--port N] [--port-file FILE] [--throttle KB]
//
// DIR/bucket/        files served at /bucket/<name>; in *.json files "{{service}}" reads as
//                    this server's own address (so the control document can name the login endpoint)
// DIR/accounts.json  accounts with salted password hashes (made from the demo accounts when missing)
// DIR/downloadlog.jsonl  one line per download-log request
// --throttle KB      sends song files at KB kilobytes a second, as a slow line would
// DIR/faults.json    optional { "<bucket name>": "<fault>" }, read at every request, so tests can make
//                    one file misbehave the way real servers and lines do:
//                      stall        accepts the request and never answers
//                      stall-body   announces the whole length, sends half, then goes silent
//                      html         answers 200 with an HTML error page instead of the file
//                      cut-chunked  sends half without a length (chunked), then drops the connection
//                      cut-close    sends half without a length or chunks and closes: looks complete
'use strict';
const http = require('http');
const fs = require('fs');
const path = require('path');
const accounts = require('./accounts');

function argValue(name, fallback) {
  const i = process.argv.indexOf(name);
  return i >= 0 && i + 1 < process.argv.length ? process.argv[i + 1] : fallback;
}

const dataDir = path.resolve(argValue('--data', path.join(__dirname, 'data')));
const bucketDir = path.join(dataDir, 'bucket');
const accountsFile = path.join(dataDir, 'accounts.json');
const downloadLogFile = path.join(dataDir, 'downloadlog.jsonl');
const faultsFile = path.join(dataDir, 'faults.json');
const requestedPort = parseInt(argValue('--port', '8917'), 10);
const portFile = argValue('--port-file', '');
const throttleBytesPerSecond = parseInt(argValue('--throttle', '0'), 10) * 1024;

fs.mkdirSync(bucketDir, { recursive: true });
if (!fs.existsSync(accountsFile))
  fs.writeFileSync(accountsFile, JSON.stringify(accounts.makeDemoAccounts(), null, 2));

let serviceAddress = '';

function send(res, status, type, body) {
  res.writeHead(status, { 'Content-Type': type, 'Content-Length': Buffer.byteLength(body) });
  res.end(body);
}

// A key names a file inside the bucket folder, never outside it.
function bucketFile(key) {
  const file = path.resolve(bucketDir, key);
  return file.startsWith(bucketDir + path.sep) ? file : null;
}

function faultFor(key) {
  if (!fs.existsSync(faultsFile)) return '';
  try { return JSON.parse(fs.readFileSync(faultsFile, 'utf8'))[key] || ''; } catch (e) { return ''; }
}

// Requests held open by a stall, closed when the server stops.
const stalled = new Set();

function hold(res) {
  stalled.add(res.socket);
  res.socket.on('close', () => stalled.delete(res.socket));
}

// Answers with the file's fault; false when the fault is not known.
function serveFault(res, fault, file) {
  const data = file ? fs.readFileSync(file) : Buffer.alloc(0);
  const half = data.subarray(0, Math.floor(data.length / 2));
  switch (fault) {
    case 'stall':
      hold(res);
      return true;
    case 'stall-body':
      res.writeHead(200, { 'Content-Type': 'application/octet-stream', 'Content-Length': data.length });
      res.write(half);
      hold(res);
      return true;
    case 'html':
      send(res, 200, 'text/html', '<html><head><title>Service unavailable</title></head>' +
           '<body><h1>Please try again later</h1></body></html>');
      return true;
    case 'cut-chunked':
      res.writeHead(200, { 'Content-Type': 'application/octet-stream' });
      res.write(half, () => setTimeout(() => res.socket.destroy(), 50));
      return true;
    case 'cut-close':
      res.socket.end(Buffer.concat([Buffer.from('HTTP/1.1 200 OK\r\nContent-Type: application/octet-stream\r\n' +
                                                'Connection: close\r\n\r\n'), half]));
      return true;
    default:
      return false;
  }
}

function serveBucket(res, key) {
  const file = bucketFile(key);
  const fault = faultFor(key);
  if (fault && serveFault(res, fault, file && fs.existsSync(file) ? file : null))
    return;
  if (!file || !fs.existsSync(file) || !fs.statSync(file).isFile())
    return send(res, 404, 'application/xml', '<Error><Code>NoSuchKey</Code></Error>');
  if (file.endsWith('.json'))
    return send(res, 200, 'application/json',
                fs.readFileSync(file, 'utf8').split('{{service}}').join(serviceAddress));
  res.writeHead(200, { 'Content-Type': 'application/octet-stream', 'Content-Length': fs.statSync(file).size });
  if (throttleBytesPerSecond > 0)
    return sendSlowly(res, fs.readFileSync(file));
  fs.createReadStream(file).pipe(res);
}

// Ten pieces a second, each a tenth of the throttle.
function sendSlowly(res, data) {
  const piece = Math.max(1, Math.floor(throttleBytesPerSecond / 10));
  let offset = 0;
  const timer = setInterval(() => {
    if (res.destroyed) return clearInterval(timer);
    res.write(data.subarray(offset, offset + piece));
    offset += piece;
    if (offset >= data.length) {
      clearInterval(timer);
      res.end();
    }
  }, 100);
}

function decode64(text) {
  return Buffer.from(text || '', 'base64').toString('utf8');
}

function serveLogin(res, query) {
  const table = JSON.parse(fs.readFileSync(accountsFile, 'utf8'));
  const answer = accounts.loginAnswer(table, decode64(query.get('username64')), decode64(query.get('password64')));
  send(res, 200, 'application/json', JSON.stringify(answer));
}

function serveDownloadLog(res, query) {
  const entry = { time: new Date().toISOString() };
  for (const [key, value] of query) entry[key] = value;
  fs.appendFileSync(downloadLogFile, JSON.stringify(entry) + '\n');
  send(res, 200, 'text/plain', 'ok');
}

function serveWebPage(res, pathname) {
  send(res, 200, 'text/html', '<html><body><h1>Quorvane song service</h1><p>' +
       pathname.replace(/[<>&"]/g, '') + '</p></body></html>');
}

const server = http.createServer((req, res) => {
  const url = new URL(req.url, 'http://localhost');
  const pathname = decodeURIComponent(url.pathname);
  // The login query carries the password: only the path is ever logged.
  console.log(`${req.method} ${pathname}`);
  if (req.method !== 'GET' && req.method !== 'HEAD')
    return send(res, 405, 'text/plain', 'method not allowed');
  if (pathname.startsWith('/bucket/'))
    return serveBucket(res, pathname.slice('/bucket/'.length));
  if (pathname === '/api/login')
    return serveLogin(res, url.searchParams);
  if (pathname === '/api/downloadlog')
    return serveDownloadLog(res, url.searchParams);
  if (pathname.startsWith('/web/'))
    return serveWebPage(res, pathname);
  send(res, 404, 'text/plain', 'not found');
});

server.listen(requestedPort, '127.0.0.1', () => {
  const port = server.address().port;
  serviceAddress = `http://127.0.0.1:${port}`;
  if (portFile)
    fs.writeFileSync(portFile, String(port));
  console.log(`song service on port ${port}`);
});

function stop() {
  for (const socket of stalled) socket.destroy();
  server.close(() => process.exit(0));
  setTimeout(() => process.exit(0), 1000).unref();
}
process.on('SIGTERM', stop);
process.on('SIGINT', stop);
