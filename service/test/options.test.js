'use strict';
const { test } = require('node:test');
const assert = require('node:assert/strict');
const { parseOptions, UsageError } = require('../src/options');

const spec = { values: ['data', 'level', 'display-name'], flags: ['json'] };

test('options, flags and names are read as before, "=" and "--" too', () => {
  const cases = [
    [['add', 'ann', '--level', '2', '--json'], { options: { level: '2', json: true }, positional: ['add', 'ann'] }],
    [['--level=3', 'x'], { options: { level: '3' }, positional: ['x'] }],
    [['--display-name=-dash-', '--level', ''], { options: { 'display-name': '-dash-', level: '' }, positional: [] }],
    [['--level', '1', '--level', '4'], { options: { level: '4' }, positional: [] }],
    [['--', '--level'], { options: {}, positional: ['--level'] }],
  ];
  for (const [argv, expected] of cases) assert.deepEqual(parseOptions(argv, spec), expected, argv.join(' '));
});

test('mistakes are said in the command\'s words, naming the option and never its value', () => {
  const cases = [
    [['--password', 'hunter2-pw'], 'unknown option --password'],
    [['--password=hunter2-pw'], 'unknown option --password'],
    [['-p', 'hunter2-pw'], 'unknown option -p'],
    [['--data'], '--data needs a value'],
    [['--json=yes'], '--json takes no value'],
    [['--level', '-1'], '--level needs a value (one that begins with "-" is written --level=-VALUE)'],
  ];
  for (const [argv, message] of cases)
    assert.throws(() => parseOptions(argv, spec), (error) => error instanceof UsageError && error.message === message, argv.join(' '));
});
