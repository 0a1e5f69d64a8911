'use strict';
// Command-line options: "--name value" (or "--name=value") for the names in `values`, "--name" alone
// for those in `flags`, through Node's own parser. Its errors are said again in the command's words,
// naming the option only: a value given by mistake (a password) is never repeated.
const { parseArgs } = require('util');

class UsageError extends Error {}

function optionNamed(message) {
  return (/'(-[^' <]*)/.exec(message) || [])[1] || 'an option';
}

function parseOptions(argv, { values = [], flags = [] } = {}) {
  const config = Object.fromEntries([...values.map((name) => [name, { type: 'string' }]),
                                     ...flags.map((name) => [name, { type: 'boolean' }])]);
  let parsed;
  try {
    parsed = parseArgs({ args: argv, options: config, strict: true, allowPositionals: true });
  } catch (error) {
    const option = optionNamed(error.message);
    if (error.code === 'ERR_PARSE_ARGS_UNKNOWN_OPTION') throw new UsageError(`unknown option ${option}`);
    if (/does not take an argument/.test(error.message)) throw new UsageError(`${option} takes no value`);
    if (/ambiguous/.test(error.message))
      throw new UsageError(`${option} needs a value (one that begins with "-" is written ${option}=-VALUE)`);
    if (error.code === 'ERR_PARSE_ARGS_INVALID_OPTION_VALUE') throw new UsageError(`${option} needs a value`);
    throw error;
  }
  return { options: { ...parsed.values }, positional: parsed.positionals };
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
