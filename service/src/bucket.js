'use strict';
// The local bucket for development: files of DATA/bucket served GET-only like a public bucket.
// For tests, a faults file can make one file misbehave the way broken servers and lines do.
const fs = require('fs');
const path = require('path');

function send(res, status, type, body) {
  res.writeHead(status, { 'Content-Type': type, 'Content-Length': Buffer.byteLength(body) });
  res.end(body);
}

class LocalBucket {
  constructor({ dir, faultsFile, throttleKB }) {
    this.dir = path.resolve(dir);
    this.faultsFile = faultsFile;
    this.bytesPerSecond = (throttleKB || 0) * 1024;
    this.serviceAddress = '';
    this.stalled = new Set();
  }

  // A key names a file inside the bucket folder, never outside it.
  file(key) {
    const file = path.resolve(this.dir, key);
    return file.startsWith(this.dir + path.sep) ? file : null;
  }

  faultFor(key) {
    if (!this.faultsFile || !fs.existsSync(this.faultsFile)) return '';
    try { return JSON.parse(fs.readFileSync(this.faultsFile, 'utf8'))[key] || ''; } catch (error) { return ''; }
  }

  serve(res, key) {
    const file = this.file(key);
    const present = file && fs.existsSync(file) && fs.statSync(file).isFile();
    const fault = this.faultFor(key);
    if (fault && this.serveFault(res, fault, present ? file : null)) return;
    if (!present) return send(res, 404, 'application/xml', '<Error><Code>NoSuchKey</Code></Error>');
    // In JSON files "{{service}}" reads as this service's own address, so the control document can name it.
    if (file.endsWith('.json'))
      return send(res, 200, 'application/json', fs.readFileSync(file, 'utf8').split('{{service}}').join(this.serviceAddress));
    res.writeHead(200, { 'Content-Type': 'application/octet-stream', 'Content-Length': fs.statSync(file).size });
    if (this.bytesPerSecond > 0) return this.sendSlowly(res, fs.readFileSync(file));
    fs.createReadStream(file).pipe(res);
  }

  hold(res) {
    this.stalled.add(res.socket);
    res.socket.on('close', () => this.stalled.delete(res.socket));
  }

  // Answers with the file's fault; false when the fault is not known.
  serveFault(res, fault, file) {
    const data = file ? fs.readFileSync(file) : Buffer.alloc(0);
    const half = data.subarray(0, Math.floor(data.length / 2));
    switch (fault) {
      case 'stall':
        this.hold(res);
        return true;
      case 'stall-body':
        res.writeHead(200, { 'Content-Type': 'application/octet-stream', 'Content-Length': data.length });
        res.write(half);
        this.hold(res);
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

  // Ten pieces a second, each a tenth of the throttle.
  sendSlowly(res, data) {
    const piece = Math.max(1, Math.floor(this.bytesPerSecond / 10));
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

  closeStalled() {
    for (const socket of this.stalled) socket.destroy();
  }
}

module.exports = { LocalBucket, send };
