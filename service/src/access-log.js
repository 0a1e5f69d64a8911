'use strict';
// One line per request. The login query carries the password: any parameter whose name speaks of a
// password (or a secret, key or token) is written as "***", whatever its case or encoding.

const hidden = /pass|secret|token|key/i;

function scrubbedQuery(rawQuery) {
  const params = new URLSearchParams(rawQuery);
  const kept = [];
  for (const [name, value] of params)
    kept.push([name, hidden.test(name) ? '***' : value]);
  return new URLSearchParams(kept).toString();
}

function requestLine(method, rawUrl) {
  const text = String(rawUrl || '');
  const mark = text.indexOf('?');
  if (mark < 0) return `${method} ${text}`;
  const query = scrubbedQuery(text.slice(mark + 1));
  return `${method} ${text.slice(0, mark)}${query ? `?${query}` : ''}`;
}

// A request's part of the line is cut, so that one huge request cannot make a huge log line.
const requestLimit = 512;

function bounded(text, limit) {
  return text.length <= limit ? text : `${text.slice(0, limit)}...(${text.length - limit} more)`;
}

function accessLine({ method, url, status, ms, client }) {
  return `${new Date().toISOString()} ${bounded(String(client), 64)} ${bounded(requestLine(method, url), requestLimit)} ${status} ${ms}ms`;
}

module.exports = { accessLine, requestLine, scrubbedQuery, requestLimit };
