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

// The terminal, taken over without echo from the moment the command knows it will ask for a
// password (before it opens the database, which may take a while): what is typed before the prompt
// shows is neither echoed nor lost, and goes to the first answer. Ctrl-C still ends the command.
class HiddenInput {
  constructor(stream) {
    this.stream = stream;
    this.pending = '';
    this.waiter = null;
    this.onData = (chunk) => this.take(chunk.toString('utf8'));
    this.restore = () => { if (this.stream.isRaw) this.stream.setRawMode(false); };
    stream.setRawMode(true);
    stream.on('data', this.onData);
    stream.resume();
    process.on('exit', this.restore);
  }

  take(text) {
    for (const char of text) {
      if (char === '\u0003') {
        this.restore();
        process.stderr.write('\n');
        process.exit(130);
      }
      if (char === '\u007f' || char === '\b') this.pending = this.pending.slice(0, -1);
      else this.pending += char;
    }
    this.deliver();
  }

  deliver() {
    const end = this.pending.search(/[\r\n\u0004]/);
    if (end < 0 || !this.waiter) return;
    const line = this.pending.slice(0, end);
    // A line typed as "\r\n" ends once.
    this.pending = this.pending.slice(this.pending.startsWith('\r\n', end) ? end + 2 : end + 1);
    const resolve = this.waiter;
    this.waiter = null;
    process.stderr.write('\n');
    resolve(line);
  }

  readLine(question) {
    process.stderr.write(question);
    return new Promise((resolve) => {
      this.waiter = resolve;
      this.deliver();
    });
  }

  close() {
    this.stream.off('data', this.onData);
    this.stream.pause();
    this.restore();
    process.off('exit', this.restore);
  }
}

let hidden = null;

// Called as early as possible by commands that will ask for a password.
function expectPassword(stream = process.stdin) {
  if (stream.isTTY && !hidden) hidden = new HiddenInput(stream);
}

// Gives the terminal back when the command ends without having asked.
function endPassword() {
  if (hidden) hidden.close();
  hidden = null;
}

async function readNewPassword(stream = process.stdin) {
  let password;
  if (stream.isTTY) {
    expectPassword(stream);
    try {
      password = await hidden.readLine('New password: ');
      if (password !== await hidden.readLine('Again: ')) throw new Error('the two passwords differ');
    } finally {
      hidden.close();
      hidden = null;
    }
  } else {
    password = await readStdinLine(stream);
  }
  if (password.length < minimumLength) throw new Error(`a password has at least ${minimumLength} characters`);
  return password;
}

module.exports = { readNewPassword, expectPassword, endPassword, minimumLength };
