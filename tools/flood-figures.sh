#!/usr/bin/env bash
# Floods the controller of a running tools/run-simulator.sh with remote
# commands through its cloud stand-in, during a firing, and prints what the
# flood cost: the controller's peak memory above its idle memory, how many
# commands were answered, refused as busy (503) or never answered, how often
# the command channel dropped, and how far each interval between two ticks
# of the firing's 1 s tick strays from 1 s. The ticks are timed from outside
# with strace on the firing's "Execution Thread": its event loop sleeps until
# the tick timer is due, so each sleep that ends by time-out begins a tick.
#
#   tools/flood-figures.sh [--tree <checkout>] [--rate <per s>] [--seconds <s>] [--slow-disk] [--text <n>] mixed|settings
#
# mixed: the remote commands in turn that leave the firing running (a
# schedule write, a settings change, a thermocouple type as it is, a log
# read, a refused skip, a diagnostics clear, a delete of a missing schedule).
# settings: put.settings, each with a different time zone of --text
# characters (1000 unless given).
# --tree measures the run of another checkout (its build/sysroot, its
# controller and its stand-in); the default is this one. A firing of "Demo
# firing" is started when none runs. The defaults are 300 commands a second
# for 60 s; answers are awaited 15 s more. --slow-disk makes every flush
# after a file write (the program's sync) wait for the next of 8 moments a
# second, as an SD card that manages about 8 syncs a second, through the
# system root's disk-stall gate (tmp/disk-stalls), from the flood's start to
# the end of the wait for answers.
set -euo pipefail
cd "$(dirname "$0")/.."

tree=$PWD
rate=300
seconds=60
mode=
slow_disk=false
text=1000
while (($#)); do
  case $1 in
    --tree) tree=$(cd "$2" && pwd); shift ;;
    --rate) rate=$2; shift ;;
    --seconds) seconds=$2; shift ;;
    --slow-disk) slow_disk=true ;;
    --text) text=$2; shift ;;
    mixed | settings) mode=$1 ;;
    *) mode= ; break ;;
  esac
  shift
done
if [[ -z $mode ]]; then
  sed -n 's/^#   //p' "$0" >&2
  exit 2
fi

controller="$tree/build/release/src/controller"
pid=
for candidate in /proc/[0-9]*; do
  if [[ $(readlink "$candidate/exe" 2>/dev/null) == "$controller" ]]; then
    pid=${candidate#/proc/}
    break
  fi
done
[[ -n $pid ]] || { echo "No controller of $tree runs: start its tools/run-simulator.sh first." >&2; exit 1; }
command -v strace >/dev/null || { echo "strace times the ticks: install it (apt-get install strace)." >&2; exit 1; }

TEXT=$text SLOW_DISK=$slow_disk TREE=$tree PID=$pid RATE=$rate SECONDS_=$seconds MODE=$mode TOOLS=$PWD/tools exec node - <<'EOF'
'use strict';
const fs = require('fs');
const path = require('path');
const { execFileSync, spawn } = require('child_process');

const env = process.env;
const cloud = path.join(env.TREE, 'build/cloud-stand-in');
const recordPath = path.join(cloud, 'record.jsonl');
const controlPath = path.join(cloud, 'control');
const configPath = path.join(env.TREE, 'build/sysroot/usr/configs/tovik.tovikconfig');
const stallGate = path.join(env.TREE, 'build/sysroot/tmp/disk-stalls');
const SYNC_PERIOD_MS = 125;
const SYNC_OPEN_MS = 10;
const pid = Number(env.PID);
const rate = Number(env.RATE);
const seconds = Number(env.SECONDS_);
const GRACE_MS = 15000;
const IDLE_MS = 5000;
const SAMPLE_MS = 100;
const BATCH_MS = 10;
const BUSY = 503;

function fail(text) {
  process.stderr.write(`flood-figures: ${text}\n`);
  process.exit(1);
}

function recordSize() {
  return fs.statSync(recordPath).size;
}

// Whole lines only from offset on: the stand-in may be writing the last one.
function records(offset) {
  const fd = fs.openSync(recordPath, 'r');
  let bytes;
  try {
    bytes = Buffer.alloc(Math.max(0, fs.fstatSync(fd).size - offset));
    fs.readSync(fd, bytes, 0, bytes.length, offset);
  } finally {
    fs.closeSync(fd);
  }
  const text = bytes.toString('utf8');
  return text.slice(0, text.lastIndexOf('\n') + 1).split('\n').filter(Boolean).flatMap((line) => {
    try {
      return [JSON.parse(line)];
    } catch (e) {
      return [];
    }
  });
}

function rssKb() {
  const match = /^VmRSS:\s+(\d+) kB/m.exec(fs.readFileSync(`/proc/${pid}/status`, 'utf8'));
  if (!match) fail('the controller has ended');
  return Number(match[1]);
}

function controllerUid() {
  const uid = (JSON.parse(fs.readFileSync(configPath, 'utf8')).configuration || {}).uid;
  if (uid === null || uid === undefined || uid === '') return '0';
  return typeof uid === 'string' ? uid : '';
}

// The firing's thread, named by Qt (cut to 15 characters by the kernel).
function executionThread() {
  for (const tid of fs.readdirSync(`/proc/${pid}/task`)) {
    try {
      if (fs.readFileSync(`/proc/${pid}/task/${tid}/comm`, 'utf8').startsWith('Execution')) return Number(tid);
    } catch (e) {
      // gone meanwhile
    }
  }
  return fail('the controller has no Execution Thread: no firing runs');
}

// Each tick begins as a sleep of the thread's event loop ends by time-out:
// "<start> poll(...) = 0 (Timeout) <duration>".
function tickTimes(tracePath) {
  const ticks = [];
  for (const line of fs.readFileSync(tracePath, 'utf8').split('\n')) {
    const match = /^(\d+\.\d+) p?poll\(.*\) = 0 \(Timeout\) <(\d+\.\d+)>/.exec(line);
    if (match) ticks.push((Number(match[1]) + Number(match[2])) * 1000);
  }
  return ticks;
}

function isFiringPost(r) {
  if (r.kind !== 'request' || r.path !== '/devices/kilns/data') return false;
  try {
    return 'currentFiringSchedule' in JSON.parse(r.body);
  } catch (e) {
    return false;
  }
}

const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

// The gate stands but for a moment every period, so a flush waits for the
// next moment the disk lets one through.
async function slowDisk(running) {
  fs.mkdirSync(path.dirname(stallGate), { recursive: true });
  while (running()) {
    fs.writeFileSync(stallGate, '');
    await sleep(SYNC_PERIOD_MS - SYNC_OPEN_MS);
    fs.rmSync(stallGate, { force: true });
    await sleep(SYNC_OPEN_MS);
  }
}

async function ensureFiring() {
  const since = recordSize();
  await sleep(3000);
  if (records(since).some(isFiringPost)) return;
  execFileSync(path.join(env.TREE, 'tools/cloud-command.sh'), ['start', 'Demo firing'], { stdio: 'ignore' });
  for (let i = 0; i < 100; i += 1) {
    await sleep(100);
    if (records(since).some(isFiringPost)) return;
  }
  fail('no firing runs, and "Demo firing" did not start');
}

function commandsOf(uid) {
  if (env.MODE === 'settings') {
    return (n) => ({ event: 'put.settings', args: [{ uid, timezone: String.fromCharCode(97 + (n % 26)).repeat(Number(env.TEXT)) }] });
  }
  const steps = [
    { stepNumber: 1, rampRate: 300, setpoint: 1000, holdTime: '0.10', setpointAlertEnable: 0, holdTimeAlertEnable: 0,
      aux1Enable: 0, aux2Enable: 0 },
  ];
  const mixed = [
    (n) => ({ event: 'post.schedules', args: [{ uid, schedule: { scheduleTitle: `Flood ${n % 20}`, steps } }] }),
    (n) => ({ event: 'put.settings', args: [{ uid, maxTemp: 2000 + (n % 100) }] }),
    () => ({ event: 'put.configurations', args: [{ uid }] }),
    () => ({ event: 'get.firingLogs', args: [{ uid, title: 'No such log' }] }),
    () => ({ event: 'post.schedules.skipStep', args: [{ uid, step: 999 }] }),
    () => ({ event: 'delete.diagnostics', args: [{ uid, clearFields: [] }] }),
    () => ({ event: 'delete.schedules', args: [{ uid, scheduleTitle: 'No such schedule' }] }),
  ];
  return (n) => mixed[n % mixed.length](n);
}

function percentile(sorted, p) {
  if (sorted.length === 0) return NaN;
  return sorted[Math.min(sorted.length - 1, Math.ceil((p / 100) * sorted.length) - 1)];
}

async function main() {
  if (!fs.existsSync(recordPath)) fail(`no record at ${recordPath}: is tools/run-simulator.sh running?`);
  await ensureFiring();

  let idle = 0;
  const idleSamples = IDLE_MS / SAMPLE_MS;
  for (let i = 0; i < idleSamples; i += 1) {
    idle += rssKb() / idleSamples;
    await sleep(SAMPLE_MS);
  }

  const commandOf = commandsOf(controllerUid());
  const tag = `flood-${process.pid}-`;
  const offset = recordSize();
  const control = fs.openSync(controlPath, fs.constants.O_WRONLY | fs.constants.O_NONBLOCK);
  const tracePath = path.join(cloud, `ticks-${process.pid}.strace`);
  const tracer = spawn('strace', ['-ttt', '-T', '-e', 'trace=poll,ppoll', '-o', tracePath, '-p', String(executionThread())],
    { stdio: 'ignore' });
  let flooding = true;
  const disk = env.SLOW_DISK === 'true' ? slowDisk(() => flooding) : Promise.resolve();
  let peak = 0;
  const sampler = setInterval(() => { peak = Math.max(peak, rssKb()); }, SAMPLE_MS);

  // Lines go out in batches at the pace of the rate; a line the full FIFO
  // does not take is counted as not sent.
  const started = Date.now();
  const total = Math.round(rate * seconds);
  let sent = 0;
  let notSent = 0;
  while (sent + notSent < total) {
    const due = Math.min(total, Math.floor(((Date.now() - started) / 1000) * rate));
    while (sent + notSent < due) {
      const n = sent + notSent;
      const line = JSON.stringify({ op: 'emit', id: tag + n, ...commandOf(n) }) + '\n';
      try {
        fs.writeSync(control, line);
        sent += 1;
      } catch (e) {
        if (e.code !== 'EAGAIN') throw e;
        notSent += 1;
      }
    }
    await sleep(BATCH_MS);
  }
  fs.closeSync(control);
  tracer.kill('SIGINT');
  await sleep(GRACE_MS);
  flooding = false;
  await disk;
  clearInterval(sampler);

  const after = records(offset);
  let answered = 0;
  let refused = 0;
  for (const r of after) {
    if (r.kind !== 'ack' || typeof r.id !== 'string' || !r.id.startsWith(tag)) continue;
    const reply = Array.isArray(r.args) ? r.args[0] : null;
    if (reply && typeof reply === 'object' && reply.errorCode === BUSY) refused += 1;
    else answered += 1;
  }
  const emitted = after.filter((r) => r.kind === 'control' && r.op === 'emit' && r.ok).length;
  const drops = after.filter((r) => r.kind === 'disconnect').length;
  const connections = after.filter((r) => r.kind === 'connection').length;
  const ticks = tickTimes(tracePath);
  fs.unlinkSync(tracePath);
  const deviations = ticks.slice(1).map((at, i) => Math.abs(at - ticks[i] - 1000)).sort((a, b) => a - b);
  const ms = (value) => (Number.isNaN(value) ? 'n/a' : value.toFixed(1));

  const mb = (kb) => (kb / 1024).toFixed(1);
  const slow = env.SLOW_DISK === 'true' ? ', disk slowed to 8 syncs a second' : '';
  const text = env.MODE === 'settings' ? ` of ${env.TEXT}-character time zones` : '';
  console.log(`${env.MODE} flood${text} of ${path.basename(env.TREE)}${slow}: ${sent} commands at ${rate}/s for ${seconds} s`
    + ` (${notSent} not taken by the stand-in's FIFO, ${sent - emitted} not emitted by it: no connection)`);
  console.log(`controller RSS: idle ${mb(idle)} MB, peak ${mb(peak)} MB, peak above idle ${mb(peak - idle)} MB`);
  console.log(`commands: answered ${answered}, refused busy (${BUSY}) ${refused}, unanswered ${sent - answered - refused}`);
  console.log(`channel drops: ${drops} (new connections: ${connections})`);
  console.log(`ticks during the flood: ${ticks.length}; deviation of each interval from 1 s:`
    + ` p50 ${ms(percentile(deviations, 50))} ms, p99 ${ms(percentile(deviations, 99))} ms,`
    + ` max ${ms(deviations.length ? deviations[deviations.length - 1] : NaN)} ms`);
}

main().catch((e) => fail(e.stack || String(e)));
EOF
