// Stand-in for the cloud on 127.0.0.1 over HTTPS: the REST interface that the
// controller posts its state to, and on the same server the socket.io channel
// that sends it commands. Every request, connection, authentication,
// acknowledgement and answered ping is appended to the record file as one
// JSON line; a test drives the peer with JSON control lines on standard
// input, each answered by a "control" record. Prints "LISTENING <port>" once
// it accepts connections, and ends when its standard input closes.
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
//                  [--ping-timeout <ms>] [--update-dir <folder>] [--update-user <name>]
//                  [--update-password <password>]
//
// Control lines (an optional "seq" is echoed in the control record):
//   {"op": "emit", "id": "a", "event": "get.firingLogs", "args": [{...}], "ack": true}
//       sends the event to the latest connection; its acknowledgement is
//       recorded as {"kind": "ack", "id": "a", ...}; "ack": false asks for none
//   {"op": "close"}         the server leaves the connection normally
//   {"op": "drop"}          the connection's socket is destroyed, no close frames
//   {"op": "tokenMode", "mode": "good" | "emptyObject" | "notJson" | "unauthorized" | "numberToken"
//          | "crlfToken" | "huge" | "endless" | "drip", "count": n}
//       how the token endpoint answers; with "count", only the next n
//       requests, after which it answers "good" again (a test then need not
//       race the controller's retry timers to switch it back). "numberToken"
//       gives {"token": 12345}; "crlfToken" a token holding CR LF and a
//       header line; "huge", "endless" and "drip" are hostile bodies (below)
//   {"op": "dataMode", "mode": "good" | "huge" | "endless" | "drip", "count": n}
//       the same for the data endpoints' replies (status 200)
//   {"op": "emitRaw", "id": "a", "payload": "[\"put.settings\",{...}]"}
//       sends the text as the socket.io event packet's payload as it is (it
//       need not be valid JSON) with an acknowledgement id, recorded as for
//       "emit"
//   {"op": "dripInterval", "ms": n}   the pause between two bytes of a "drip" body
//   {"op": "token", "token": "..."}   the token handed out and expected
//   {"op": "answerAuthentication", "answer": false}   leaves "authentication" unanswered
//   {"op": "requireToken", "require": true}   data requests without "Bearer <token>" answer 401
//   {"op": "download", "mode": "good" | "wrongDigest" | "missingFile" | "hostileNames" | "redirect",
//    "names": [...], "location": "https://host:port/softwareupdate/Varnel/", "digest": "..."}
//       how the download server answers from now on (see below)
//
// The download server lives under "/softwareupdate/Varnel/" and asks for
// Basic authentication with --update-user and --update-password. It offers
// an HTML listing of the files of --update-dir (sorted by name) and "md5",
// every one of those files, and "md5": the hexadecimal MD5 digest of the
// last file of the listing. Each request is recorded as {"kind": "download",
// "name", "credentials" (an Authorization header came), "authorized",
// "status"}. Modes: "wrongDigest" gives the digest of other bytes;
// "missingFile" answers 404 for the listed "names"; "hostileNames" lists
// "names" instead of the folder's files and serves the last file's bytes for
// any of them; "redirect" answers every file but "md5" with 302 to
// "location" followed by the file's name. A "digest" text is answered for
// "md5" as it is; "drip" serves every file but "md5" one byte per drip
// interval, without end.
//
// Hostile bodies: "huge" is HUGE_BODY_BYTES with its length given; "endless"
// streams without a length until the client leaves; "drip" sends one byte
// per drip interval (1000 ms unless set) until the client leaves, each
// recorded as {"kind": "hostile", "mode", "path", "bytes"} when it ends.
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
const TOKEN_MODES = ['good', 'emptyObject', 'notJson', 'unauthorized', 'numberToken', 'crlfToken', 'huge', 'endless',
  'drip'];
const HOSTILE_BODIES = ['huge', 'endless', 'drip'];
const DATA_MODES = ['good', ...HOSTILE_BODIES];
const HUGE_BODY_BYTES = 200 * 1024 * 1024;
const ENDLESS_CHUNK = Buffer.alloc(64 * 1024, 'x');
const UPDATE_PATH = '/softwareupdate/Varnel/';
const DOWNLOAD_MODES = ['good', 'wrongDigest', 'missingFile', 'hostileNames', 'redirect', 'drip'];
const MAX_PAYLOAD_BYTES = 64 * 1024 * 1024; // room for a log archive in one acknowledgement

const recordPath = option('record');
const apiKey = option('api-key', '');
let token = option('token', 'cloud-peer-token');

// A reply mode that a control line sets, for every request or, with
// "count", for the next n only, after which it falls back to 'good'.
function countedMode(modes, what) {
  let mode = 'good';
  let left = Infinity;
  return {
    set(command) {
      if (!modes.includes(command.mode)) return { ok: false, error: `unknown ${what} mode` };
      if (command.count !== undefined && !(Number.isInteger(command.count) && command.count >= 0)) {
        return { ok: false, error: 'count is not a whole number' };
      }
      mode = command.mode;
      left = command.count === undefined ? Infinity : command.count;
      return { ok: true };
    },
    // The mode of the request being answered.
    take() {
      if (left <= 0) mode = 'good';
      left -= 1;
      return mode;
    },
  };
}

const tokenMode = countedMode(TOKEN_MODES, 'token');
const dataMode = countedMode(DATA_MODES, 'data');
let answerAuthentication = true;
let requireToken = false;
let dripMs = 1000;
const updateDir = option('update-dir', '');
const updateCredentials = 'Basic ' + Buffer.from(`${option('update-user', '')}:${option('update-password', '')}`)
  .toString('base64');
let download = { mode: 'good', names: [], location: '', digest: '' };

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
  const mode = tokenMode.take();
  switch (mode) {
    case 'good': return { status: 200, body: JSON.stringify({ token }) };
    case 'emptyObject': return { status: 200, body: '{}' };
    case 'notJson': return { status: 200, body: '<html>token service</html>', type: 'text/html' };
    case 'numberToken': return { status: 200, body: '{"token":12345}' };
    case 'crlfToken': return { status: 200, body: JSON.stringify({ token: `${token}\r\nX-Injected: 1` }) };
    case 'unauthorized': return { status: 401, body: '{"message":"unauthorized"}' };
    default: return { status: 200, hostile: mode };
  }
}

function restReply(req, endpoint) {
  if (endpoint === TOKEN_ENDPOINT) return tokenReply(req);
  if (DATA_ENDPOINTS.has(`${req.method} ${endpoint}`)) {
    if (requireToken && !authorized(req, endpoint)) return { status: 401, body: '{"message":"token expired"}' };
    const mode = dataMode.take();
    return mode === 'good' ? { status: 200, body: '{}' } : { status: 200, hostile: mode };
  }
  return { status: 404, body: '{"message":"not found"}' };
}

// What the Part of each endpoint says the client proves itself with.
function authorized(req, endpoint) {
  if (endpoint === TOKEN_ENDPOINT) return apiKey !== '' && req.headers['x-api-key'] === apiKey;
  return req.headers.authorization === `Bearer ${token}`;
}

// ---- download server

function updateFiles() {
  if (updateDir === '') return [];
  return fs.readdirSync(updateDir).filter((name) => fs.statSync(path.join(updateDir, name)).isFile()).sort();
}

function lastUpdateBytes() {
  const files = updateFiles();
  return files.length === 0 ? Buffer.alloc(0) : fs.readFileSync(path.join(updateDir, files[files.length - 1]));
}

function listingPage() {
  const names = download.mode === 'hostileNames' ? download.names : updateFiles();
  const links = [...names, 'md5'].map((name) => `<a href="${name}">${name}</a>`).join('\n');
  return `<html><head><title>Index of ${UPDATE_PATH}</title></head><body>\n${links}\n</body></html>\n`;
}

function digestText() {
  if (download.digest !== '') return download.digest;
  const bytes = download.mode === 'wrongDigest' ? Buffer.concat([lastUpdateBytes(), Buffer.from('x')]) : lastUpdateBytes();
  return crypto.createHash('md5').update(bytes).digest('hex') + '\n';
}

function fileReply(name) {
  if (download.mode === 'missingFile' && download.names.includes(name)) return { status: 404, body: 'not found' };
  if (name === 'md5') return { status: 200, body: digestText() };
  if (download.mode === 'drip') return { status: 200, hostile: 'drip' };
  if (download.mode === 'redirect') return { status: 302, body: '', location: download.location + name };
  if (download.mode === 'hostileNames') return { status: 200, body: lastUpdateBytes() };
  if (!updateFiles().includes(name)) return { status: 404, body: 'not found' };
  return { status: 200, body: fs.readFileSync(path.join(updateDir, name)) };
}

function downloadReply(req, name) {
  if (req.headers.authorization !== updateCredentials) return { status: 401, body: 'authentication required' };
  if (req.method !== 'GET') return { status: 405, body: 'method not allowed' };
  if (name === '') return { status: 200, body: listingPage(), type: 'text/html' };
  return fileReply(name);
}

function handleDownload(req, res, pathname) {
  let name = pathname.slice(UPDATE_PATH.length);
  try {
    name = decodeURIComponent(name);
  } catch (e) {
    // recorded as it came
  }
  const reply = downloadReply(req, name);
  record({ kind: 'download', method: req.method, url: req.url, name, credentials: 'authorization' in req.headers,
    authorized: req.headers.authorization === updateCredentials, status: reply.status });
  const headers = { 'Content-Type': reply.type || 'application/octet-stream' };
  if (reply.status === 401) headers['WWW-Authenticate'] = 'Basic realm="software update"';
  if (reply.location) headers.Location = reply.location;
  if (reply.hostile) {
    sendHostile(res, reply.hostile, pathname, headers);
    return;
  }
  res.writeHead(reply.status, headers);
  res.end(reply.body);
}

// ---- hostile bodies

function sendHostile(res, mode, where, headers) {
  let bytes = 0;
  let timer = null;
  let ended = false;
  const end = () => {
    if (ended) return;
    ended = true;
    clearInterval(timer);
    record({ kind: 'hostile', mode, path: where, bytes });
  };
  res.on('close', end);
  const write = (chunk) => {
    bytes += chunk.length;
    return res.write(chunk);
  };
  if (mode === 'huge') {
    res.writeHead(200, { ...headers, 'Content-Length': HUGE_BODY_BYTES });
    let left = HUGE_BODY_BYTES;
    const pump = () => {
      while (left > 0 && !ended) {
        const chunk = ENDLESS_CHUNK.subarray(0, Math.min(left, ENDLESS_CHUNK.length));
        left -= chunk.length;
        if (!write(chunk)) return;
      }
      if (left === 0) res.end();
    };
    res.on('drain', pump);
    pump();
  } else if (mode === 'endless') {
    res.writeHead(200, headers);
    const pump = () => {
      while (!ended && write(ENDLESS_CHUNK)) { /* until the socket's buffer is full */ }
    };
    res.on('drain', pump);
    pump();
  } else {
    res.writeHead(200, headers);
    write(Buffer.from('{'));
    timer = setInterval(() => write(Buffer.from(' ')), dripMs);
  }
}

function handleRequest(req, res) {
  const chunks = [];
  req.on('data', (chunk) => chunks.push(chunk));
  req.on('end', () => {
    const url = new URL(req.url, 'https://localhost');
    if (url.pathname.startsWith(UPDATE_PATH)) {
      handleDownload(req, res, url.pathname);
      return;
    }
    const endpoint = url.pathname.startsWith(BASE_PATH + '/') ? url.pathname.slice(BASE_PATH.length) : url.pathname;
    const reply = restReply(req, endpoint);
    // Recorded before the reply, so a client that has its reply finds its request here.
    record({
      kind: 'request',
      at: Date.now(), // milliseconds since the epoch, when the request had come whole
      method: req.method,
      url: req.url,
      path: endpoint,
      query: [...url.searchParams.entries()],
      headers: recordedHeaders(req),
      authorized: authorized(req, endpoint),
      body: Buffer.concat(chunks).toString('utf8'),
      status: reply.status,
    });
    if (reply.hostile) {
      sendHostile(res, reply.hostile, endpoint, { 'Content-Type': 'application/json' });
      return;
    }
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

// Each pong as {"kind": "pong", "waitedMs": n}: how long the ping waited for
// it on the peer's own clock, the wait its ping time-out is measured against.
function recordPongWaits(engineSocket, connection) {
  let pingSentAt = null;
  engineSocket.on('packetCreate', (packet) => {
    if (packet.type === 'ping') pingSentAt = performance.now();
  });
  engineSocket.on('packet', (packet) => {
    if (packet.type !== 'pong' || pingSentAt === null) return;
    record({ kind: 'pong', connection, waitedMs: Math.round(performance.now() - pingSentAt) });
    pingSentAt = null;
  });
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
  recordPongWaits(socket.conn, connection);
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

// Registered as socket.io's own emit() registers an acknowledgement, so the
// answer is recorded like any other.
function emitRawCommand(command) {
  if (!latest) return { ok: false, error: 'no connection' };
  const socket = latest;
  const connection = socket.data.connection;
  const ackId = socket.nsp._ids++;
  socket.acks.set(ackId, (...reply) => record({ kind: 'ack', id: command.id === undefined ? null : command.id,
    event: null, connection, args: withAttachmentsSaved(reply) }));
  socket.conn.write(`2${ackId}${String(command.payload)}`);
  return { ok: true, connection };
}

function perform(command) {
  switch (command.op) {
    case 'emit':
      return emitCommand(command);
    case 'emitRaw':
      return emitRawCommand(command);
    case 'dataMode':
      return dataMode.set(command);
    case 'dripInterval':
      if (!(Number.isInteger(command.ms) && command.ms > 0)) return { ok: false, error: 'ms is not a positive number' };
      dripMs = command.ms;
      return { ok: true };
    case 'close':
      if (!latest) return { ok: false, error: 'no connection' };
      latest.disconnect(true);
      return { ok: true };
    case 'drop':
      if (!latest) return { ok: false, error: 'no connection' };
      latest.conn.request.socket.destroy();
      return { ok: true };
    case 'tokenMode':
      return tokenMode.set(command);
    case 'token':
      token = String(command.token);
      return { ok: true };
    case 'download':
      if (!DOWNLOAD_MODES.includes(command.mode)) return { ok: false, error: 'unknown download mode' };
      download = { mode: command.mode, names: Array.isArray(command.names) ? command.names.map(String) : [],
        location: String(command.location || ''), digest: String(command.digest || '') };
      return { ok: true };
    case 'answerAuthentication':
      answerAuthentication = command.answer !== false;
      return { ok: true };
    case 'requireToken':
      requireToken = command.require === true;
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
