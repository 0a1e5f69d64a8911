'use strict';
// Which peers may say, in X-Forwarded-For, whom they pass requests on for: addresses and networks
// named by the operator, loopback only unless told otherwise.
const net = require('net');
const { UsageError } = require('./options');

// "::ffff:192.0.2.1" is how an IPv4 peer shows on a socket that also takes IPv6.
function plainAddress(address) {
  return String(address || '').trim().replace(/^::ffff:(\d+\.\d+\.\d+\.\d+)$/i, '$1');
}

function ipType(address) {
  return ({ 4: 'ipv4', 6: 'ipv6' })[net.isIP(address)];
}

const loopback = new net.BlockList();
loopback.addSubnet('127.0.0.0', 8, 'ipv4');
loopback.addAddress('::1', 'ipv6');

// Judged on what the address is, never on how a name reads: "localhost" and IP literals only, so
// that "127.attacker.example" is a name like any other.
function isLoopback(address) {
  const plain = plainAddress(address);
  if (plain === 'localhost') return true;
  const type = ipType(plain);
  return Boolean(type) && loopback.check(plain, type);
}

class TrustedProxies {
  // `list`: "ADDR[,ADDR/BITS...]"; empty for loopback.
  constructor(list = '') {
    this.named = Boolean(String(list).trim());
    this.blocks = new net.BlockList();
    if (!this.named) {
      this.blocks = loopback;
      return;
    }
    for (const item of String(list).split(',').map((s) => s.trim()).filter(Boolean)) {
      const [address, bits, extra] = item.split('/');
      const type = ipType(address);
      const prefix = bits === undefined ? null : Number(bits);
      const widest = type === 'ipv4' ? 32 : 128;
      if (!type || extra !== undefined || (bits !== undefined && (!/^\d+$/.test(bits) || prefix > widest)))
        throw new UsageError(`--trusted-proxy takes IP addresses or networks (ADDR/BITS) separated by commas: "${item}"`);
      if (prefix === null) this.blocks.addAddress(address, type);
      else this.blocks.addSubnet(address, prefix, type);
    }
  }

  has(address) {
    const plain = plainAddress(address);
    const type = ipType(plain);
    return Boolean(type) && this.blocks.check(plain, type);
  }
}

// The client: the peer, unless the peer is a trusted proxy; then the nearest address in
// X-Forwarded-For, from the right, that is not a trusted proxy itself. What a trusted proxy wrote
// that is not an address stops the walk at that proxy.
function clientAddress(req, behindProxy, trusted) {
  let client = plainAddress(req.socket.remoteAddress);
  if (!behindProxy || !trusted.has(client)) return client;
  const hops = String(req.headers['x-forwarded-for'] || '').split(',').map(plainAddress).filter(Boolean);
  for (let i = hops.length - 1; i >= 0; --i) {
    if (!ipType(hops[i])) break;
    client = hops[i];
    if (!trusted.has(client)) break;
  }
  return client;
}

module.exports = { TrustedProxies, clientAddress, plainAddress, isLoopback };
