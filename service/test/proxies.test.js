'use strict';
const { test } = require('node:test');
const assert = require('node:assert/strict');
const { TrustedProxies, clientAddress } = require('../src/proxies');

const request = (peer, forwarded) => ({ socket: { remoteAddress: peer }, headers: forwarded === undefined ? {} : { 'x-forwarded-for': forwarded } });

// [what, peer, X-Forwarded-For, --behind-proxy, --trusted-proxy, the client taken]
const cases = [
  ['no proxy: the header is ignored', '127.0.0.1', '198.51.100.1', false, '', '127.0.0.1'],
  ['a loopback proxy by default', '127.0.0.1', '198.51.100.1', true, '', '198.51.100.1'],
  ['a loopback proxy on an IPv6 socket', '::ffff:127.0.0.1', '198.51.100.1', true, '', '198.51.100.1'],
  ['IPv6 loopback', '::1', '2001:db8::7', true, '', '2001:db8::7'],
  ['a peer that is not a proxy cannot forward', '203.0.113.9', '198.51.100.1', true, '', '203.0.113.9'],
  ['loopback is not trusted once proxies are named', '127.0.0.1', '198.51.100.1', true, '192.0.2.10', '127.0.0.1'],
  ['a named proxy', '192.0.2.10', '198.51.100.1', true, '192.0.2.10', '198.51.100.1'],
  ['a named network', '::ffff:10.1.2.3', '198.51.100.1', true, '10.0.0.0/8', '198.51.100.1'],
  ['what the client wrote itself is passed over', '127.0.0.1', '6.6.6.6, 198.51.100.2', true, '', '198.51.100.2'],
  ['a chain of trusted proxies', '10.0.0.1', '198.51.100.3, 10.9.9.9', true, '10.0.0.0/8', '198.51.100.3'],
  ['a proxy that wrote no header', '127.0.0.1', undefined, true, '', '127.0.0.1'],
  ['something that is not an address stops at the proxy', '10.0.0.1', '198.51.100.4, bogus', true, '10.0.0.0/8', '10.0.0.1'],
  ['every hop trusted: the first', '10.0.0.1', '10.0.0.3, 10.0.0.2', true, '10.0.0.0/8', '10.0.0.3'],
];

test('the client address is taken from X-Forwarded-For only when a trusted proxy sent it', () => {
  for (const [what, peer, forwarded, behindProxy, trusted, client] of cases)
    assert.equal(clientAddress(request(peer, forwarded), behindProxy, new TrustedProxies(trusted)), client, what);
});

test('--trusted-proxy takes addresses and networks, nothing else', () => {
  for (const good of ['192.0.2.10', '10.0.0.0/8, 2001:db8::/32', '::1'])
    assert.equal(new TrustedProxies(good).named, true, good);
  for (const bad of ['proxy.example.org', '10.0.0.0/33', '10.0.0.1/8/1', '127.attacker.example', '10.0.0.0/x'])
    assert.throws(() => new TrustedProxies(bad), /--trusted-proxy takes IP addresses or networks/, bad);
});
