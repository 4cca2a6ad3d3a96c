// Stand-in for the cloud on 127.0.0.1 over HTTPS: the REST interface that the
// controller posts its state to, and on the same server the socket.io channel
// that sends it commands. Every request, connection, authentication and
// acknowledgement is appended to the record file as one JSON line; a test
// drives the peer with JSON control lines on standard input, each answered
// by a "control" record. Prints "LISTENING <port>" once it accepts
// connections, and ends when its standard input closes.
//
// The REST interface lives under "/api", as the installation's address gives
// it. The token endpoint checks "x-api-key"; the data endpoints accept every
// request and record whether it carried "Bearer <token>". A connection of the
// channel is answered "authentication_success" or "authentication_failed" by
// the token its "authentication" carries; after a refusal the connection
// stays open, since closing it is the controller's part.
//
//   node server.js --cert <pem> --key <pem> --record <file> --api-key <key>
//                  [--token <token>] [--port <n>] [--ping-interval <ms>]
//                  [--ping-timeout <ms>]
//
// Control lines (an optional "seq" is echoed in the control record):
//   {"op": "emit", "id": "a", "event": "get.firingLogs", "args": [{...}], "ack": true}
//       sends the event to the latest connection; its acknowledgement is
//       recorded as {"kind": "ack", "id": "a", ...}; "ack": false asks for none
//   {"op": "close"}         the server leaves the connection normally
//   {"op": "drop"}          the connection's socket is destroyed, no close frames
//   {"op": "tokenMode", "mode": "good" | "emptyObject" | "notJson" | "unauthorized"}
//   {"op": "token", "token": "..."}   the token handed out and expected
//   {"op": "answerAuthentication", "answer": false}   leaves "authentication" unanswered
'use strict';

const crypto = require('crypto');
const fs = require('fs');
const https = require('https');
const path = require('path');
const readline = require('readline');
const { Server } = require('socket.io');

function option(name, fallback) {
  const i = process.argv.indexOf('--' + name);
  return i >= 0 ? process.argv[i + 1] : fallback;
}

const BASE_PATH = '/api'; // the installation's REST address is https://host/api
const TOKEN_ENDPOINT = '/auth/accessToken';
const DATA_ENDPOINTS = new Set([
  'POST /devices/kilns/data',
  'POST /devices/configuration/data',
  'POST /devices/settings/data',
  'POST /devices/schedules/data',
  'POST /devices/diagnostics/data',
  'POST /devices/logs/data',
  'POST /devices/pushNotification',
  'DELETE /devices/schedules',
]);
const RECORDED_HEADERS = ['authorization', 'x-api-key', 'content-type'];
const TOKEN_MODES = ['good', 'emptyObject', 'notJson', 'unauthorized'];
const MAX_PAYLOAD_BYTES = 64 * 1024 * 1024; // room for a log archive in one acknowledgement

const recordPath = option('record');
const apiKey = option('api-key', '');
let token = option('token', 'cloud-peer-token');
let tokenMode = 'good';
let answerAuthentication = true;

// Appended whole and flushed per entry, so a reader never waits on a buffer.
function record(entry) {
  fs.appendFileSync(recordPath, JSON.stringify(entry) + '\n');
}

let attachments = 0;
// Binary parts go to files beside the record, which holds their names.
function withAttachmentsSaved(value) {
  if (Buffer.isBuffer(value) || value instanceof ArrayBuffer || ArrayBuffer.isView(value)) {
    const bytes = Buffer.from(value);
    attachments += 1;
    const file = path.join(path.dirname(recordPath), `attachment-${attachments}.bin`);
    fs.writeFileSync(file, bytes);
    return { attachment: file, length: bytes.length, sha256: crypto.createHash('sha256').update(bytes).digest('hex') };
  }
  if (Array.isArray(value)) return value.map(withAttachmentsSaved);
  if (value !== null && typeof value === 'object') {
    const out = {};
    for (const key of Object.keys(value)) out[key] = withAttachmentsSaved(value[key]);
    return out;
  }
  return value;
}

// ---- REST

function recordedHeaders(req) {
  const out = {};
  for (const name of RECORDED_HEADERS) {
    if (name in req.headers) out[name] = req.headers[name];
  }
  return out;
}

function tokenReply(req) {
  if (req.method !== 'POST') return { status: 405, body: '{"message":"method not allowed"}' };
  if (apiKey === '' || req.headers['x-api-key'] !== apiKey) return { status: 401, body: '{"message":"invalid API key"}' };
  switch (tokenMode) {
    case 'good': return { status: 200, body: JSON.stringify({ token }) };
    case 'emptyObject': return { status: 200, body: '{}' };
    case 'notJson': return { status: 200, body: '<html>token service</html>', type: 'text/html' };
    default: return { status: 401, body: '{"message":"unauthorized"}' };
  }
}

function restReply(req, endpoint) {
  if (endpoint === TOKEN_ENDPOINT) return tokenReply(req);
  if (DATA_ENDPOINTS.has(`${req.method} ${endpoint}`)) return { status: 200, body: '{}' };
  return { status: 404, body: '{"message":"not found"}' };
}

// What the Part of each endpoint says the client proves itself with.
function authorized(req, endpoint) {
  if (endpoint === TOKEN_ENDPOINT) return apiKey !== '' && req.headers['x-api-key'] === apiKey;
  return req.headers.authorization === `Bearer ${token}`;
}

function handleRequest(req, res) {
  const chunks = [];
  req.on('data', (chunk) => chunks.push(chunk));
  req.on('end', () => {
    const url = new URL(req.url, 'https://localhost');
    const endpoint = url.pathname.startsWith(BASE_PATH + '/') ? url.pathname.slice(BASE_PATH.length) : url.pathname;
    const reply = restReply(req, endpoint);
    // Recorded before the reply, so a client that has its reply finds its request here.
    record({
      kind: 'request',
      method: req.method,
      url: req.url,
      path: endpoint,
      query: [...url.searchParams.entries()],
      headers: recordedHeaders(req),
      authorized: authorized(req, endpoint),
      body: Buffer.concat(chunks).toString('utf8'),
      status: reply.status,
    });
    res.writeHead(reply.status, { 'Content-Type': reply.type || 'application/json' });
    res.end(reply.body);
  });
}

// ---- socket.io

const server = https.createServer({ key: fs.readFileSync(option('key')), cert: fs.readFileSync(option('cert')) },
  handleRequest);
const io = new Server(server, {
  transports: ['websocket'],
  pingInterval: Number(option('ping-interval', '25000')),
  pingTimeout: Number(option('ping-timeout', '20000')),
  maxHttpBufferSize: MAX_PAYLOAD_BYTES,
});

let connections = 0;
let latest = null; // the connection that commands go to

function authenticate(socket, connection, argument) {
  const accepted = argument !== null && typeof argument === 'object' && token !== '' && argument.token === token;
  record({ kind: 'authentication', connection, argument: argument === undefined ? null : argument, accepted,
    answered: answerAuthentication });
  if (answerAuthentication) socket.emit(accepted ? 'authentication_success' : 'authentication_failed');
}

io.on('connection', (socket) => {
  connections += 1;
  const connection = connections;
  latest = socket;
  socket.data.connection = connection;
  record({ kind: 'connection', connection });
  socket.on('authentication', (argument) => authenticate(socket, connection, argument));
  socket.onAny((event, ...args) => {
    if (event !== 'authentication') record({ kind: 'event', connection, event, args: withAttachmentsSaved(args) });
  });
  socket.on('disconnect', (reason) => {
    record({ kind: 'disconnect', connection, reason });
    if (latest === socket) latest = null;
  });
});

// ---- control lines

function emitCommand(command) {
  if (!latest) return { ok: false, error: 'no connection' };
  const socket = latest;
  const connection = socket.data.connection;
  const args = Array.isArray(command.args) ? command.args : [];
  if (command.ack === false) {
    socket.emit(command.event, ...args);
  } else {
    socket.emit(command.event, ...args, (...reply) => record({ kind: 'ack', id: command.id === undefined ? null : command.id,
      event: command.event, connection, args: withAttachmentsSaved(reply) }));
  }
  return { ok: true, connection };
}

function perform(command) {
  switch (command.op) {
    case 'emit':
      return emitCommand(command);
    case 'close':
      if (!latest) return { ok: false, error: 'no connection' };
      latest.disconnect(true);
      return { ok: true };
    case 'drop':
      if (!latest) return { ok: false, error: 'no connection' };
      latest.conn.request.socket.destroy();
      return { ok: true };
    case 'tokenMode':
      if (!TOKEN_MODES.includes(command.mode)) return { ok: false, error: 'unknown token mode' };
      tokenMode = command.mode;
      return { ok: true };
    case 'token':
      token = String(command.token);
      return { ok: true };
    case 'answerAuthentication':
      answerAuthentication = command.answer !== false;
      return { ok: true };
    default:
      return { ok: false, error: 'unknown op' };
  }
}

readline.createInterface({ input: process.stdin }).on('line', (line) => {
  let command;
  try {
    command = JSON.parse(line);
  } catch (e) {
    record({ kind: 'control', ok: false, error: 'not JSON' });
    return;
  }
  const result = perform(command);
  record({ kind: 'control', seq: command.seq === undefined ? null : command.seq, op: command.op, ...result });
}).on('close', () => process.exit(0));

server.listen(Number(option('port', '0')), '127.0.0.1', () => {
  process.stdout.write(`LISTENING ${server.address().port}\n`);
});
