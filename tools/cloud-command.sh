#!/usr/bin/env bash
# Sends the controller of tools/run-simulator.sh a remote command through the
# cloud stand-in, as the cloud would, and prints the controller's
# acknowledgement; "status" shows whether the controller's link is up.
#
#   tools/cloud-command.sh start "<schedule title>"   # starts a firing
#   tools/cloud-command.sh skip [<step>]              # skips the current step
#   tools/cloud-command.sh abort [<schedule title>]   # aborts the firing
#   tools/cloud-command.sh status                     # the link's state and latest posts
#
# skip and abort take the running firing's step and title from the firing
# data the controller last posted, unless given.
set -euo pipefail
cd "$(dirname "$0")/.."

usage() {
  sed -n 's/^#   //p' "$0" >&2
  exit 2
}
case ${1:-} in
  start) (($# == 2)) || usage ;;
  skip | abort) (($# <= 2)) || usage ;;
  status) (($# == 1)) || usage ;;
  *) usage ;;
esac

TOP=$PWD exec node - "$@" <<'EOF'
'use strict';
const fs = require('fs');
const path = require('path');

const cloud = path.join(process.env.TOP, 'build/cloud-stand-in');
const recordPath = path.join(cloud, 'record.jsonl');
const controlPath = path.join(cloud, 'control');
const configPath = path.join(process.env.TOP, 'build/sysroot/usr/configs/tovik.tovikconfig');
const ACK_WAIT_MS = 10000;
const POLL_MS = 100;
const STATUS_POSTS = 5;
const EVENTS = { start: 'post.schedules.firing', skip: 'post.schedules.skipStep', abort: 'post.schedules.abort' };

function fail(text) {
  process.stderr.write(text + '\n');
  process.exit(1);
}

function openRecord() {
  try {
    return fs.openSync(recordPath, 'r');
  } catch (e) {
    return fail(`No record of the cloud stand-in at ${recordPath}: is tools/run-simulator.sh running?`);
  }
}

function recordSize() {
  const fd = openRecord();
  try {
    return fs.fstatSync(fd).size;
  } finally {
    fs.closeSync(fd);
  }
}

function recordBytesFrom(offset) {
  const fd = openRecord();
  try {
    const bytes = Buffer.alloc(Math.max(0, fs.fstatSync(fd).size - offset));
    fs.readSync(fd, bytes, 0, bytes.length, offset);
    return bytes;
  } finally {
    fs.closeSync(fd);
  }
}

// Whole lines only: the stand-in may be writing the last one.
function records(offset = 0) {
  const text = recordBytesFrom(offset).toString('utf8');
  return text.slice(0, text.lastIndexOf('\n') + 1).split('\n').filter(Boolean).flatMap((line) => {
    try {
      return [JSON.parse(line)];
    } catch (e) {
      return [];
    }
  });
}

// As the controller reads it: unset (null, missing or empty) is "0".
function controllerUid() {
  let configuration;
  try {
    configuration = JSON.parse(fs.readFileSync(configPath, 'utf8')).configuration || {};
  } catch (e) {
    fail(`Cannot read the controller's configuration ${configPath}`);
  }
  const uid = configuration.uid;
  if (uid === null || uid === undefined || uid === '') return '0';
  return typeof uid === 'string' ? uid : '';
}

// The latest firing data the controller posted (carrying the schedule title).
function lastFiringData() {
  const posts = records().filter((r) => r.kind === 'request' && r.path === '/devices/kilns/data');
  for (let i = posts.length - 1; i >= 0; i -= 1) {
    try {
      const body = JSON.parse(posts[i].body);
      if ('currentFiringSchedule' in body) return body;
    } catch (e) {
      // not JSON: not firing data
    }
  }
  return {};
}

function runningTitle(given) {
  if (given !== undefined) return given;
  const title = lastFiringData().currentFiringSchedule;
  if (typeof title !== 'string' || title === '') fail('No running firing is known; give the schedule title.');
  return title;
}

function currentStep(given) {
  if (given !== undefined) {
    if (!/^[0-9]+$/.test(given)) fail('The step is a whole number.');
    return Number(given);
  }
  const step = lastFiringData().currentFiringStep;
  if (typeof step !== 'number') fail('No running firing is known; give the step number.');
  return step;
}

function request(command, value) {
  const uid = controllerUid();
  switch (command) {
    case 'start': return { uid, scheduleTitle: value };
    case 'skip': return { uid, step: currentStep(value) };
    default: return { uid, scheduleTitle: runningTitle(value) };
  }
}

// Non-blocking, so that a FIFO nobody reads is an error rather than a hang.
function openControl() {
  try {
    return fs.openSync(controlPath, fs.constants.O_WRONLY | fs.constants.O_NONBLOCK);
  } catch (e) {
    return null;
  }
}

// One short line is written whole.
function sendControlLine(line) {
  const fd = openControl();
  if (fd === null) fail('The cloud stand-in is not running: start tools/run-simulator.sh first.');
  try {
    fs.writeSync(fd, line + '\n');
  } finally {
    fs.closeSync(fd);
  }
}

function waitFor(offset, match, then) {
  const deadline = Date.now() + ACK_WAIT_MS;
  const poll = () => {
    const found = records(offset).find(match);
    if (found) then(found);
    else if (Date.now() > deadline) fail('No answer within 10 s; see ' + recordPath);
    else setTimeout(poll, POLL_MS);
  };
  poll();
}

function sendCommand(command, value) {
  const id = `${command}-${process.pid}-${Date.now()}`;
  const offset = recordSize();
  sendControlLine(JSON.stringify({ op: 'emit', seq: id, id, event: EVENTS[command], args: [request(command, value)] }));
  waitFor(offset, (r) => r.kind === 'control' && r.seq === id, (control) => {
    if (!control.ok) fail(`The cloud stand-in could not send the command: ${control.error}`);
    waitFor(offset, (r) => r.kind === 'ack' && r.id === id, (ack) => {
      const reply = ack.args[0];
      process.stdout.write(JSON.stringify(reply, null, 2) + '\n');
      process.exit(reply !== null && typeof reply === 'object' && 'error' in reply ? 1 : 0);
    });
  });
}

// One line per record, without its headers or token: the record holds the
// run's secrets.
function summary(r) {
  switch (r.kind) {
    case 'request':
      return r.path === '/auth/accessToken'
        ? `token request: ${r.status}`
        : `${r.method} ${r.path}: ${r.status}${r.authorized ? '' : ' (no valid token)'}`;
    case 'connection': return `channel ${r.connection}: connected`;
    case 'authentication': return `channel ${r.connection}: authentication ${r.accepted ? 'accepted' : 'refused'}`;
    default: return `channel ${r.connection}: closed (${r.reason})`;
  }
}

function isTokenRequest(r) {
  return r.kind === 'request' && r.path === '/auth/accessToken';
}

// The latest token request and channel state, then the latest data posts.
function showStatus() {
  const all = records();
  const last = (match) => all.filter(match).slice(-1);
  const lines = [
    ...last(isTokenRequest),
    ...last((r) => ['connection', 'authentication', 'disconnect'].includes(r.kind)),
    ...all.filter((r) => r.kind === 'request' && !isTokenRequest(r)).slice(-STATUS_POSTS),
  ];
  const control = openControl();
  if (control === null) process.stdout.write('The cloud stand-in is not running; its last run recorded:\n');
  else fs.closeSync(control);
  if (lines.length === 0) process.stdout.write('The controller has not reached the cloud stand-in yet.\n');
  for (const r of lines) process.stdout.write(summary(r) + '\n');
}

// A reader that stops early (| head) is no error.
process.stdout.on('error', (e) => process.exit(e.code === 'EPIPE' ? 0 : 1));
const [command, value] = process.argv.slice(2);
if (command === 'status') showStatus();
else sendCommand(command, value);
EOF
