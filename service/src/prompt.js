'use strict';
// Passwords come from standard input (the first line) or, on a terminal, from a prompt that does
// not echo; never from the command line, where other users and shell histories would see them.

const minimumLength = 8;

function readStdinLine(stream = process.stdin) {
  return new Promise((resolve, reject) => {
    const chunks = [];
    stream.on('data', (chunk) => chunks.push(chunk));
    stream.on('end', () => resolve(Buffer.concat(chunks).toString('utf8').split(/\r?\n/)[0]));
    stream.on('error', reject);
  });
}

function promptHidden(question, stream = process.stdin) {
  return new Promise((resolve) => {
    process.stderr.write(question);
    let text = '';
    stream.setRawMode(true);
    stream.resume();
    const onData = (chunk) => {
      for (const char of chunk.toString('utf8')) {
        if (char === '\r' || char === '\n' || char === '\u0004') {
          stream.setRawMode(false);
          stream.pause();
          stream.off('data', onData);
          process.stderr.write('\n');
          return resolve(text);
        }
        if (char === '\u0003') process.exit(130);
        text = char === '\u007f' ? text.slice(0, -1) : text + char;
      }
    };
    stream.on('data', onData);
  });
}

async function readNewPassword(stream = process.stdin) {
  let password;
  if (stream.isTTY) {
    password = await promptHidden('New password: ', stream);
    if (password !== await promptHidden('Again: ', stream)) throw new Error('the two passwords differ');
  } else {
    password = await readStdinLine(stream);
  }
  if (password.length < minimumLength) throw new Error(`a password has at least ${minimumLength} characters`);
  return password;
}

module.exports = { readNewPassword, minimumLength };
