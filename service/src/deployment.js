'use strict';
// The public description of a deployment (GET /api/deployment): every address a player needs, so
// that it can join with the service's address alone. Its paths are the player's own defaults.
const { UsageError } = require('./options');

const formatVersion = 1;

// An absolute http(s) address; a folder's gets its closing "/". An address with a user name or
// password is refused without being repeated, since the answer is public and errors reach the log.
function checkedAddress(text, what, { folder = false } = {}) {
  let url;
  try { url = new URL(String(text).trim()); } catch (error) { url = null; }
  if (!url || !/^https?:$/.test(url.protocol) || !url.hostname)
    throw new UsageError(`${what} takes an absolute http:// or https:// address: "${text}"`);
  if (url.username || url.password) throw new UsageError(`${what} must not carry a user name or password`);
  if (folder) {
    if (url.search || url.hash) throw new UsageError(`${what} is a folder's address, without ? or #: "${text}"`);
    if (!url.pathname.endsWith('/')) url.pathname += '/';
  }
  return url.toString();
}

// The operator's settings, checked at start; what is not given is derived once the service's own
// address is known.
function deploymentSettings(options, env = process.env) {
  const pick = (option, variable) => options[option] ?? (env[variable] || undefined);
  const given = (option, variable, what, folder) => {
    const value = pick(option, variable);
    return value === undefined ? undefined : checkedAddress(value, what, { folder });
  };
  return {
    name: String(pick('name', 'QV_SERVICE_NAME') ?? '').trim(),
    publicUrl: given('public-url', 'QV_SERVICE_PUBLIC_URL', '--public-url (QV_SERVICE_PUBLIC_URL)', true),
    storageBase: given('storage-base', 'QV_SERVICE_STORAGE_BASE', '--storage-base (QV_SERVICE_STORAGE_BASE)', true),
    loginUrl: given('login-url', 'QV_SERVICE_LOGIN_URL', '--login-url (QV_SERVICE_LOGIN_URL)', false),
    subscribeUrl: given('subscribe-url', 'QV_SERVICE_SUBSCRIBE_URL', '--subscribe-url (QV_SERVICE_SUBSCRIBE_URL)', false),
    accountUrl: given('account-url', 'QV_SERVICE_ACCOUNT_URL', '--account-url (QV_SERVICE_ACCOUNT_URL)', false),
  };
}

// The address the service answers on, as a player on this machine reaches it.
function ownAddress({ tls, listen, port }) {
  const host = listen === '0.0.0.0' || listen === '::' ? '127.0.0.1' : listen.includes(':') ? `[${listen}]` : listen;
  return `${tls ? 'https' : 'http'}://${host}:${port}/`;
}

// The answer's object, or null when no bucket address is known (neither given nor served here).
function describeDeployment(settings, { address, servesBucket, publicKey }) {
  const base = settings.publicUrl || address;
  const storageBase = settings.storageBase || (servesBucket ? new URL('bucket/', base).toString() : null);
  if (!storageBase) return null;
  const web = new URL('web/', base).toString();
  return {
    v: formatVersion,
    name: settings.name || new URL(base).host,
    storageBase,
    login: settings.loginUrl || new URL('api/login', base).toString(),
    downloadLog: new URL('api/downloadlog', base).toString(),
    web,
    subscribe: settings.subscribeUrl || new URL('subscribe/', web).toString(),
    account: settings.accountUrl || new URL('account/', web).toString(),
    entitlementKey: publicKey,
  };
}

module.exports = { deploymentSettings, describeDeployment, ownAddress, checkedAddress };
