'use strict';
// Offline entitlements: a statement of a user's rights, signed with the service's Ed25519 key, that
// the player keeps for the days it cannot reach the service. See README.md for the exact format.
const crypto = require('crypto');

const formatVersion = 1;

function makeKeyPair() {
  const { privateKey, publicKey } = crypto.generateKeyPairSync('ed25519');
  return { privatePem: privateKey.export({ type: 'pkcs8', format: 'pem' }), publicKey: rawPublicKey(publicKey) };
}

// The 32 raw bytes of the public key in standard base64, the form OpenSSL's raw-key constructor takes.
function rawPublicKey(keyObject) {
  return Buffer.from(keyObject.export({ format: 'jwk' }).x, 'base64url').toString('base64');
}

function publicKeyObject(rawBase64) {
  const x = Buffer.from(rawBase64, 'base64');
  if (x.length !== 32) throw new Error('an Ed25519 public key has 32 bytes');
  return crypto.createPublicKey({ key: { kty: 'OKP', crv: 'Ed25519', x: x.toString('base64url') }, format: 'jwk' });
}

// Members in a fixed order, no white space: the signed bytes are exactly this text in UTF-8.
function payloadFor(account, now, days) {
  const issued = Math.floor(now / 1000);
  return {
    v: formatVersion,
    user: account.name,
    id: account.id,
    level: account.level,
    cap1: account.flags.cap1, cap2: account.flags.cap2, cap3: account.flags.cap3,
    scoregroup1: account.flags.scoregroup1, scoregroup2: account.flags.scoregroup2,
    issued,
    expires: issued + Math.round(days * 86400),
  };
}

function sign(payload, privatePem) {
  const bytes = Buffer.from(JSON.stringify(payload), 'utf8');
  const signature = crypto.sign(null, bytes, crypto.createPrivateKey(privatePem));
  return `${bytes.toString('base64')}.${signature.toString('base64')}`;
}

// The payload when the signature holds and the token is well formed, else null. Expiry is the
// reader's business: this says only who signed what.
function verify(token, publicKeyBase64) {
  const parts = String(token).split('.');
  if (parts.length !== 2) return null;
  const bytes = Buffer.from(parts[0], 'base64');
  const signature = Buffer.from(parts[1], 'base64');
  if (signature.length !== 64 || !crypto.verify(null, bytes, publicKeyObject(publicKeyBase64), signature)) return null;
  try { return JSON.parse(bytes.toString('utf8')); } catch (error) { return null; }
}

module.exports = { makeKeyPair, payloadFor, sign, verify, publicKeyObject };
