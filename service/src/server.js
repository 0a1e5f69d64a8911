'use strict';
// The HTTP side: the login and download-log endpoints the player calls, the web pages, the local
// bucket and a health check, with one scrubbed access-log line per request.
const fs = require('fs');
const http = require('http');
const https = require('https');
const { accessLine } = require('./access-log');
const { send } = require('./bucket');
const { webPage } = require('./pages');
const { decode64, errors } = require('./login');
const { failureAnswer } = require('./accounts');
const { describeDeployment, ownAddress } = require('./deployment');
const { RateLimit } = require('./rate');
const { TrustedProxies, clientAddress } = require('./proxies');

const defaultDownloadLogLimit = 120;

// The download log keeps these fields of a request, no more, each cut to its length.
const downloadFields = { userName: 64, songId: 128, playerType: 32 };


function field(text, limit) {
  return String(text || '').trim().slice(0, limit);
}

class Service {
  constructor({ store, login, bucket, downloadLogFile, behindProxy, trustedProxies, tls, log, deployment = {}, publicKey = '',
                downloadLogLimit }) {
    Object.assign(this, { store, login, bucket, downloadLogFile, behindProxy, tls, deployment, publicKey });
    this.trustedProxies = trustedProxies || new TrustedProxies();
    this.downloadLogRate = new RateLimit({ perMinute: downloadLogLimit ?? defaultDownloadLogLimit });
    this.log = log || ((line) => console.log(line));
    const handler = (req, res) => this.handle(req, res);
    this.server = tls ? https.createServer({ cert: tls.cert, key: tls.key }, handler) : http.createServer(handler);
  }

  handle(req, res) {
    const started = process.hrtime.bigint();
    const client = clientAddress(req, this.behindProxy, this.trustedProxies);
    res.on('close', () => this.log(accessLine({ method: req.method, url: req.url, status: res.headersSent ? res.statusCode : 0,
                                                ms: Number((process.hrtime.bigint() - started) / 1000000n), client })));
    this.route(req, res, client).catch((error) => {
      console.error(`request failed: ${error.message}`);
      if (!res.headersSent) send(res, 503, 'text/plain', 'service unavailable');
      else res.destroy();
    });
  }

  async route(req, res, client) {
    const url = new URL(req.url, 'http://localhost');
    let pathname;
    try { pathname = decodeURIComponent(url.pathname); } catch (error) { return send(res, 400, 'text/plain', 'bad request'); }
    if (req.method !== 'GET' && req.method !== 'HEAD') return send(res, 405, 'text/plain', 'method not allowed');
    if (pathname === '/health') return send(res, 200, 'text/plain', 'ok');
    if (this.bucket && pathname.startsWith('/bucket/')) return this.bucket.serve(res, pathname.slice('/bucket/'.length));
    if (pathname === '/api/login') return this.serveLogin(req, res, url.searchParams, client);
    if (pathname === '/api/downloadlog') return this.serveDownloadLog(res, url.searchParams, client);
    if (pathname === '/api/deployment') return this.serveDeployment(res);
    if (pathname.startsWith('/web/')) return send(res, 200, 'text/html', webPage(pathname, url.searchParams));
    send(res, 404, 'text/plain', 'not found');
  }

  // A client that has closed its side has gone (as nginx takes it too): the server keeps such a
  // socket open for the answer, so its end is watched as well as the response's close.
  async serveLogin(req, res, query, client) {
    const gone = new AbortController();
    const hungUp = () => gone.abort();
    req.socket.once('end', hungUp);
    res.once('close', () => { req.socket.off('end', hungUp); hungUp(); });
    let answer;
    try {
      answer = await this.login.answer(query, client, gone.signal);
    } catch (error) {
      // The database is locked or gone: the player is told so in the form it reads.
      console.error(`login failed: ${error.message}`);
      return send(res, 503, 'application/json', JSON.stringify(failureAnswer(errors.unavailable)));
    }
    if (!answer) return;
    const { badRequest, ...body } = answer;
    send(res, badRequest ? 400 : 200, 'application/json', JSON.stringify(body));
  }

  serveDeployment(res) {
    const description = describeDeployment(this.deployment, { address: this.address, servesBucket: Boolean(this.bucket), publicKey: this.publicKey });
    if (!description)
      return send(res, 503, 'application/json', JSON.stringify({ error: 'no bucket address is set (QV_SERVICE_STORAGE_BASE)' }));
    send(res, 200, 'application/json', JSON.stringify(description));
  }

  async serveDownloadLog(res, query, client) {
    if (!this.downloadLogRate.allow(client)) return send(res, 429, 'text/plain', 'too many requests');
    const at = Date.now();
    const entry = { userName: field(decode64(query.get('username64')), downloadFields.userName),
                    songId: field(query.get('songid'), downloadFields.songId),
                    playerType: field(query.get('playertype'), downloadFields.playerType) };
    if (Object.values(entry).some((value) => value.includes('\0')))
      return send(res, 400, 'text/plain', 'a user name, song ID or player type cannot hold a NUL character');
    await this.store.addDownload({ at, ...entry, client });
    if (this.downloadLogFile) {
      const line = { time: new Date(at).toISOString() };
      for (const key of ['username64', 'songid', 'playertype'])
        if (query.has(key)) line[key] = String(query.get(key)).slice(0, 256);
      fs.appendFileSync(this.downloadLogFile, JSON.stringify(line) + '\n');
    }
    send(res, 200, 'text/plain', 'ok');
  }

  listen(port, address) {
    return new Promise((resolve, reject) => {
      this.server.once('error', reject);
      this.server.listen(port, address, () => {
        const actual = this.server.address().port;
        this.address = ownAddress({ tls: this.tls, listen: address, port: actual });
        // "{{service}}" in the bucket's JSON files: the address players are given.
        if (this.bucket) this.bucket.serviceAddress = (this.deployment.publicUrl || this.address).replace(/\/$/, '');
        resolve(actual);
      });
    });
  }

  close() {
    if (this.bucket) this.bucket.closeStalled();
    return new Promise((resolve) => this.server.close(() => resolve()));
  }
}

module.exports = { Service, downloadFields, defaultDownloadLogLimit };
