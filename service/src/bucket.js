'use strict';
// The local bucket for development: files of DATA/bucket served GET-only like a public bucket.
// For tests, a faults file can make one file misbehave the way broken servers and lines do.
const fs = require('fs');
const path = require('path');

function send(res, status, type, body) {
  res.writeHead(status, { 'Content-Type': type, 'Content-Length': Buffer.byteLength(body) });
  res.end(body);
}

const missing = new Set(['ENOENT', 'ENOTDIR', 'EISDIR', 'ENAMETOOLONG', 'ELOOP']);

// Null when there is no such file.
async function openIfThere(file) {
  if (!file) return null;
  try {
    return await fs.promises.open(file, 'r');
  } catch (error) {
    if (missing.has(error.code)) return null;
    throw error;
  }
}

function notFound(res) {
  send(res, 404, 'application/xml', '<Error><Code>NoSuchKey</Code></Error>');
}

// The first piece is read before the status goes out, so that a file that cannot be read at all
// still gets a 500. True when the handle has passed to the stream, which closes it. No more than
// the size announced is sent, should the file grow meanwhile.
async function sendFile(res, handle, size) {
  const first = Buffer.alloc(Math.max(1, Math.min(size, 64 * 1024)));
  const bytesRead = Math.min(size, (await handle.read(first, 0, first.length, 0)).bytesRead);
  res.writeHead(200, { 'Content-Type': 'application/octet-stream', 'Content-Length': size });
  res.write(first.subarray(0, bytesRead));
  if (bytesRead >= size) {
    res.end();
    return false;
  }
  const rest = handle.createReadStream({ start: bytesRead, end: size - 1 });
  rest.on('error', (error) => {
    console.error(`bucket: a file broke off while being sent (${error.code || error.message})`);
    res.destroy();
  });
  res.on('close', () => rest.destroy());
  rest.pipe(res);
  return true;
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

  // A file can vanish or become unreadable at any moment (a song replaced during its download): such
  // errors answer 404 or 500, or cut an answer already under way, and never end the service.
  async serve(res, key) {
    const file = this.file(key);
    const fault = this.faultFor(key);
    let handle = null;
    try {
      handle = await openIfThere(file);
      const stat = handle ? await handle.stat() : null;
      if (fault && this.serveFault(res, fault, stat && stat.isFile() ? await handle.readFile() : null)) return;
      if (!stat || !stat.isFile()) return notFound(res);
      // In JSON files "{{service}}" reads as this service's own address, so the control document can name it.
      if (file.endsWith('.json'))
        return send(res, 200, 'application/json', (await handle.readFile('utf8')).split('{{service}}').join(this.serviceAddress));
      if (this.bytesPerSecond > 0) return this.sendSlowly(res, await handle.readFile());
      if (await sendFile(res, handle, stat.size)) handle = null;
    } catch (error) {
      if (!res.headersSent) {
        console.error(`bucket: ${key} could not be read (${error.code || error.message})`);
        return send(res, 500, 'application/xml', '<Error><Code>InternalError</Code></Error>');
      }
      console.error(`bucket: ${key} broke off while being sent (${error.code || error.message})`);
      res.destroy();
    } finally {
      if (handle) await handle.close().catch(() => {});
    }
  }

  hold(res) {
    this.stalled.add(res.socket);
    res.socket.on('close', () => this.stalled.delete(res.socket));
  }

  // Answers with the file's fault; false when the fault is not known.
  serveFault(res, fault, contents) {
    const data = contents || Buffer.alloc(0);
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
