'use strict';
const { describe, test, after, before } = require('node:test');
const assert = require('node:assert/strict');
const fs = require('node:fs');
const crypto = require('node:crypto');
const path = require('node:path');
const https = require('node:https');
const { connect: tlsConnect } = require('node:tls');
const { execFileSync } = require('node:child_process');
const { backends, freshSite, tempDir, startService, waitFor } = require('./lib/service');

function selfSignedCertificate() {
  const dir = tempDir('qv-tls-');
  const [cert, key] = [path.join(dir, 'cert.pem'), path.join(dir, 'key.pem')];
  execFileSync('openssl', ['req', '-x509', '-newkey', 'ec', '-pkeyopt', 'ec_paramgen_curve:prime256v1', '-nodes', '-days', '2',
                           '-subj', '/CN=127.0.0.1', '-addext', 'subjectAltName=IP:127.0.0.1', '-keyout', key, '-out', cert],
               { stdio: 'ignore' });
  return { cert, key };
}

function httpsGet(port, pathname, ca) {
  return new Promise((resolve, reject) => {
    https.get({ host: '127.0.0.1', port, path: pathname, ca }, (res) => {
      let body = '';
      res.on('data', (d) => { body += d; });
      res.on('end', () => resolve({ status: res.statusCode, body }));
    }).on('error', reject);
  });
}

// The SHA-256 fingerprint of the certificate a new connection is shown.
function presented(port) {
  return new Promise((resolve, reject) => {
    const socket = tlsConnect({ host: '127.0.0.1', port, rejectUnauthorized: false }, () => {
      resolve(socket.getPeerCertificate().fingerprint256);
      socket.destroy();
    });
    socket.on('error', reject);
  });
}

function fingerprint(certFile) {
  return new crypto.X509Certificate(fs.readFileSync(certFile)).fingerprint256;
}

async function until(check, ms, what) {
  const end = Date.now() + ms;
  while (Date.now() < end) {
    if (await check().catch(() => false)) return;
    await new Promise((r) => setTimeout(r, 50));
  }
  throw new Error(`timed out waiting for ${what}`);
}

for (const backend of backends) {
  describe(`listening (${backend.name})`, { skip: backend.skip }, () => {
    const services = [];
    let tls;
    before(() => { tls = selfSignedCertificate(); });
    after(() => Promise.all(services.map((s) => s.stop())));

    test('plain HTTP beyond loopback is refused without TLS or a proxy', async () => {
      const site = await freshSite(backend);
      const result = await site.cli(['serve', '--listen', '0.0.0.0', '--port', '0']);
      assert.equal(result.code, 2);
      assert.match(result.stderr, /plain HTTP is served on loopback only/);
      const half = await site.cli(['serve', '--tls-cert', tls.cert, '--port', '0']);
      assert.equal(half.code, 2);
      assert.match(half.stderr, /--tls-cert and --tls-key go together/);
    });

    test('behind a proxy it listens on every address once the proxies are named, and believes only them', async () => {
      const site = await freshSite(backend);
      const unnamed = await site.cli(['serve', '--listen', '0.0.0.0', '--behind-proxy', '--port', '0'], { timeoutMs: 15000 });
      assert.equal(unnamed.code, 2);
      assert.match(unnamed.stderr, /name the proxies whose X-Forwarded-For is believed with --trusted-proxy/);
      const service = await site.serve(['--listen', '0.0.0.0', '--behind-proxy', '--trusted-proxy', '192.0.2.10']);
      services.push(service);
      assert.deepEqual(await service.get('/health', { 'X-Forwarded-For': '198.51.100.77' }), { status: 200, body: 'ok' });
      await waitFor(() => / 127\.0\.0\.1 GET \/health 200/.test(service.output()), 5000, 'the access line of the peer, not the header');
      assert.doesNotMatch(service.output(), /198\.51\.100\.77/);
    });

    test('SIGHUP reads a renewed certificate again, keeps the old one when the new cannot be read, and never ends it', async () => {
      const site = await freshSite(backend);
      const live = tempDir('qv-tls-live-');
      const [cert, key] = [path.join(live, 'cert.pem'), path.join(live, 'key.pem')];
      fs.copyFileSync(tls.cert, cert);
      fs.copyFileSync(tls.key, key);
      const service = await site.serve(['--tls-cert', cert, '--tls-key', key]);
      services.push(service);
      assert.equal(await presented(service.port), fingerprint(tls.cert));

      const renewed = selfSignedCertificate();
      fs.copyFileSync(renewed.cert, cert);
      fs.copyFileSync(renewed.key, key);
      process.kill(service.pid, 'SIGHUP');
      await until(async () => (await presented(service.port)) === fingerprint(renewed.cert), 10000, 'the renewed certificate');

      fs.writeFileSync(cert, 'not a certificate');
      process.kill(service.pid, 'SIGHUP');
      await waitFor(() => /the TLS certificate could not be read again .*: the one in use is kept/.test(service.output()), 10000, 'the refusal');
      assert.equal(await presented(service.port), fingerprint(renewed.cert));
      assert.doesNotMatch(service.output(), /BEGIN|PRIVATE/);

      const plain = await site.serve([]);
      services.push(plain);
      process.kill(plain.pid, 'SIGHUP');
      await waitFor(() => /SIGHUP: no TLS certificate to read again/.test(plain.output()), 10000, 'the plain service to note the signal');
      assert.deepEqual(await plain.get('/health'), { status: 200, body: 'ok' });
    });

    test('with a certificate it speaks TLS on every address', async () => {
      const site = await freshSite(backend);
      const service = await site.serve(['--listen', '0.0.0.0', '--tls-cert', tls.cert, '--tls-key', tls.key, '--demo']);
      services.push(service);
      const ca = fs.readFileSync(tls.cert);
      assert.deepEqual(await httpsGet(service.port, '/health', ca), { status: 200, body: 'ok' });
      const login = await httpsGet(service.port, `/api/login?username64=${Buffer.from('demo-free').toString('base64')}` +
                                                 `&password64=${Buffer.from('free-demo-pw').toString('base64')}`, ca);
      assert.equal(JSON.parse(login.body).status, 'ok');
      await assert.rejects(service.get('/health'), 'plain HTTP gets no answer');
    });
  });
}
