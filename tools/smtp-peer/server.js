// SMTPS server (TLS from the first byte, as on port 465) that the
// log-mailing script's tests deliver to on 127.0.0.1. It accepts AUTH PLAIN
// or LOGIN for the one account given and nothing else, and writes each
// message it takes to the mailbox folder as <n>.eml, then its envelope as
// <n>.json (mail from, rcpt to, authenticated user). The envelope is renamed
// into place last, so a reader that sees it sees the whole message.
// Prints "LISTENING <port>" once it accepts connections.
'use strict';

const fs = require('fs');
const path = require('path');
const { SMTPServer } = require('smtp-server');

function option(name, fallback) {
  const i = process.argv.indexOf('--' + name);
  return i >= 0 ? process.argv[i + 1] : fallback;
}

const account = { user: option('user'), password: option('password') };
const mailbox = option('mailbox');
let received = 0;

function store(message, session) {
  received += 1;
  const base = path.join(mailbox, String(received));
  fs.writeFileSync(base + '.eml', message);
  const envelope = {
    mailFrom: session.envelope.mailFrom.address,
    rcptTo: session.envelope.rcptTo.map((r) => r.address),
    user: session.user,
  };
  fs.writeFileSync(base + '.json.part', JSON.stringify(envelope));
  fs.renameSync(base + '.json.part', base + '.json');
}

const server = new SMTPServer({
  secure: true,
  key: fs.readFileSync(option('key')),
  cert: fs.readFileSync(option('cert')),
  authMethods: ['PLAIN', 'LOGIN'],
  disableReverseLookup: true,
  logger: false,
  onAuth(auth, session, callback) {
    if (auth.username === account.user && auth.password === account.password) {
      callback(null, { user: auth.username });
    } else {
      callback(new Error('Invalid username or password'));
    }
  },
  onData(stream, session, callback) {
    const chunks = [];
    stream.on('data', (chunk) => chunks.push(chunk));
    stream.on('end', () => {
      try {
        store(Buffer.concat(chunks), session);
        callback();
      } catch (error) {
        callback(error);
      }
    });
  },
});

// A client that drops the connection mid-dialogue is no reason to stop.
server.on('error', (error) => process.stderr.write(`smtp-peer: ${error.message}\n`));

server.listen(Number(option('port', '0')), '127.0.0.1', () => {
  process.stdout.write(`LISTENING ${server.server.address().port}\n`);
});
