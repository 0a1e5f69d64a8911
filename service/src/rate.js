'use strict';
// Requests per address and minute, as a bucket of tokens that refills evenly: a player fetching a
// few songs at once is never held back, one address sending thousands is. Kept in memory, per
// instance; the addresses remembered are bounded, the longest-known forgotten first.

class RateLimit {
  constructor({ perMinute, maxAddresses = 10000 }) {
    this.capacity = perMinute;
    this.refillPerMs = perMinute / 60000;
    this.maxAddresses = maxAddresses;
    this.buckets = new Map();
  }

  // True when the address may go on; a limit of 0 lets everything through.
  allow(address, now = Date.now()) {
    if (!(this.capacity > 0)) return true;
    const bucket = this.buckets.get(address) || { tokens: this.capacity, at: now };
    bucket.tokens = Math.min(this.capacity, bucket.tokens + (now - bucket.at) * this.refillPerMs);
    bucket.at = now;
    const allowed = bucket.tokens >= 1;
    if (allowed) bucket.tokens -= 1;
    this.buckets.delete(address);
    this.buckets.set(address, bucket);
    while (this.buckets.size > this.maxAddresses) this.buckets.delete(this.buckets.keys().next().value);
    return allowed;
  }
}

module.exports = { RateLimit };
