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

// Whole decimal numbers only: Number() would take " " as 0 and "0x3" as 3. `label` names where the
// value came from: "--port" or "QV_SERVICE_PORT".
function integerOption(text, label, { min = 0, max = Number.MAX_SAFE_INTEGER } = {}) {
  const n = /^\d{1,16}$/.test(String(text)) ? Number(text) : NaN;
  if (!Number.isSafeInteger(n) || n < min || n > max)
    throw new UsageError(`${label} takes a whole number from ${min} to ${max}: "${text}"`);
  return n;
}

// An option, else its variable (an empty one counts as not set), else the default.
function integerSetting(options, option, env, variable, fallback, range) {
  if (options[option] !== undefined) return integerOption(options[option], `--${option}`, range);
  if (variable && env[variable]) return integerOption(env[variable], variable, range);
  return fallback;
}

module.exports = { parseOptions, integerOption, integerSetting, UsageError };
