// socket.io 4 server that the sio client tests talk to over HTTPS on
// 127.0.0.1. Prints "LISTENING <port>" once it accepts connections.
'use strict';

const crypto = require('crypto');
const fs = require('fs');
const https = require('https');
const { Server } = require('socket.io');

function option(name, fallback) {
  const i = process.argv.indexOf('--' + name);
  return i >= 0 ? process.argv[i + 1] : fallback;
}

const MAX_PAYLOAD_BYTES = 16 * 1024 * 1024; // room for the 2 MB attachments

const server = https.createServer({
  key: fs.readFileSync(option('key')),
  cert: fs.readFileSync(option('cert')),
});
const io = new Server(server, {
  transports: ['websocket'],
  pingInterval: Number(option('ping-interval', '25000')),
  pingTimeout: Number(option('ping-timeout', '20000')),
  maxHttpBufferSize: MAX_PAYLOAD_BYTES,
});

const stats = { connections: 0, pongs: 0, serverName: '' };
server.on('secureConnection', (tls) => {
  stats.serverName = tls.servername || '';
});

// Binary cannot travel inside the report, so it is described by size and digest.
function describe(value) {
  if (Buffer.isBuffer(value) || value instanceof ArrayBuffer) {
    const buf = Buffer.from(value);
    return { binaryLength: buf.length, sha256: crypto.createHash('sha256').update(buf).digest('hex') };
  }
  if (Array.isArray(value)) return value.map(describe);
  if (value !== null && typeof value === 'object') {
    const out = {};
    for (const key of Object.keys(value)) out[key] = describe(value[key]);
    return out;
  }
  return value;
}

io.on('connection', (socket) => {
  stats.connections += 1;
  socket.conn.on('packet', (packet) => {
    if (packet.type === 'pong') stats.pongs += 1;
  });
  socket.on('client.event', (...args) => {
    const ack = typeof args[args.length - 1] === 'function' ? args.pop() : null;
    if (ack) ack({ received: describe(args) });
  });
  // Asks the client an event and reports what its acknowledgement held.
  socket.on('ask', (request, ack) => {
    socket.emit(request.event, request.arg, (...reply) => ack(describe(reply)));
  });
  // Sends an event that asks for no acknowledgement.
  socket.on('tell', (request, ack) => {
    socket.emit(request.event, request.arg);
    ack({ sent: true });
  });
  socket.on('echo', (...args) => {
    const ack = args.pop();
    ack(...args);
  });
  // Sends Engine.IO message frames as given, for the client's handling of
  // hostile input: a string as a text frame, { bytes: n } as a binary frame
  // of n bytes. The acknowledgement follows them on the wire.
  socket.on('raw', (frames, ack) => {
    for (const f of frames) socket.conn.write(typeof f === 'string' ? f : Buffer.alloc(f.bytes, 0x5a));
    ack({ sent: frames.length });
  });
  socket.on('stats', (ack) => ack(stats));
  socket.on('please.disconnect', () => socket.disconnect(true));
});

io.of('/admin').on('connection', (socket) => {
  socket.on('whoami', (ack) => ack({ nsp: socket.nsp.name }));
});

server.listen(Number(option('port', '0')), '127.0.0.1', () => {
  process.stdout.write(`LISTENING ${server.address().port}\n`);
});
