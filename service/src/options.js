'use strict';
// Command-line options: "--name value" for the names in `values`, "--name" alone for those in `flags`.

class UsageError extends Error {}

function parseOptions(argv, { values = [], flags = [] } = {}) {
  const options = {};
  const positional = [];
  for (let i = 0; i < argv.length; ++i) {
    const arg = argv[i];
    if (!arg.startsWith('--')) { positional.push(arg); continue; }
    const name = arg.slice(2);
    if (flags.includes(name)) { options[name] = true; continue; }
    if (!values.includes(name)) throw new UsageError(`unknown option ${arg}`);
    if (i + 1 >= argv.length) throw new UsageError(`${arg} needs a value`);
    options[name] = argv[++i];
  }
  return { options, positional };
}

function integerOption(text, name, { min = 0, max = Number.MAX_SAFE_INTEGER } = {}) {
  const n = Number(text);
  if (!Number.isInteger(n) || n < min || n > max) throw new UsageError(`--${name} takes a whole number from ${min} to ${max}`);
  return n;
}

module.exports = { parseOptions, integerOption, UsageError };
