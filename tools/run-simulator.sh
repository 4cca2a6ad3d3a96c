#!/usr/bin/env bash
# Builds the controller and runs it against the simulated board: a system
# root (CONTROLLER_SYSROOT) under build/sysroot that is kept between runs,
# the board simulator playing the board's sysfs files there, and the
# recording command stand-ins first on PATH so nothing changes this machine.
# tools/prepare-simulated-board.sh gives the root what the pages need: a USB
# stick, the access codes and stick marker, a Wi-Fi scan.
#
#   tools/run-simulator.sh [--fresh] [board simulator options]
#
# --fresh empties the system root first: the controller then starts as on a
# new board (installation steps, reboot). Other options go to the board
# simulator (see its --help); its commands are typed on standard input.
# --mb-config also sets the main-board revision the controller believes it
# runs on (its configuration's mbConfig), so that it reads the converters
# the simulated board has.
# When the controller reboots the board (the stand-in recorded "reboot"),
# the controller is started again, as the board would. The cloud stand-in
# (tools/cloud-peer) plays the cloud on 127.0.0.1, so the controller goes
# online; tools/cloud-command.sh sends it remote commands. Ctrl-C stops
# everything this script started.
set -euo pipefail
cd "$(dirname "$0")/.."
top=$PWD
# Compiler cache hits also for another checkout of the same sources (CI
# clones afresh each time).
export CCACHE_BASEDIR="$top" CCACHE_NOHASHDIR=1

fresh=false
mb_config=0
simulator_options=()
while (($#)); do
  case $1 in
    --fresh) fresh=true ;;
    --mb-config=*) mb_config=${1#*=}; simulator_options+=("$1") ;;
    --mb-config) mb_config=${2:-}; simulator_options+=("$1" "${2:-}"); shift ;;
    *) simulator_options+=("$1") ;;
  esac
  shift
done
# The controller's names of main-board revision indexes 0-4, and the marker
# files from which a new board's installation records its revision.
revisions=("Pre 4720917-1 Rev H" "4720917-1 Rev H" "4720917-1 Rev J" "4720917-1 Rev L" "4720917-1 Rev M")
markers=("" mbRevH mbRevJ mbRevL mbRevM)
if [[ ! $mb_config =~ ^[0-4]$ ]]; then
  echo "--mb-config takes 0 to 4" >&2
  exit 2
fi

# Only what the run needs: no tests, no benchmarks, of npm only the cloud
# stand-in's packages.
tools/install-dependencies.sh --run
cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
ninja -C build/release controller board-simulator

export CONTROLLER_SYSROOT="$top/build/sysroot"
export PATH="$top/tools/stand-ins:$PATH"
if $fresh; then
  rm -rf "$CONTROLLER_SYSROOT"
fi
# The folders, chart script, USB stick, demo schedule, Wi-Fi scan, access
# codes and stick marker the pages need.
tools/prepare-simulated-board.sh

simulator="$top/build/release/tools/board-simulator/board-simulator"
controller="$top/build/release/src/controller"
commands_log="$CONTROLLER_SYSROOT/var/log/commands.log"
controller_log="$CONTROLLER_SYSROOT/var/log/controller.log"

started=()
cleanup() {
  trap - EXIT INT TERM
  local pid
  for pid in "${started[@]}"; do
    kill "$pid" 2>/dev/null || true
  done
  for pid in "${started[@]}"; do
    wait "$pid" 2>/dev/null || true
  done
}
trap cleanup EXIT
trap 'exit 130' INT TERM

# The cloud stand-in: its certificates, API key, token and update account
# are made afresh for each run in a folder only this user can read, and are
# never printed. The system root's CA bundle trusts its CA alone, so nothing
# the controller sends leaves this machine.
cloud="$top/build/cloud-stand-in"

make_cloud_certificates() {
  (
    umask 077
    cd "$cloud"
    local ec=(-newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes)
    openssl req -x509 "${ec[@]}" -keyout ca.key -out ca.pem -days 30 -subj "/CN=Cloud stand-in CA" \
      -addext basicConstraints=critical,CA:TRUE -addext keyUsage=critical,keyCertSign,cRLSign
    openssl req "${ec[@]}" -keyout server.key -out server.csr -subj /CN=localhost
    printf 'subjectAltName=DNS:localhost,IP:127.0.0.1\nbasicConstraints=CA:FALSE\nextendedKeyUsage=serverAuth\n' \
      >server.ext
    openssl x509 -req -in server.csr -CA ca.pem -CAkey ca.key -CAcreateserial -out server.pem -days 30 \
      -extfile server.ext
  ) >"$cloud/openssl.log" 2>&1 || {
    echo "openssl could not make the cloud stand-in's certificates; see $cloud/openssl.log" >&2
    exit 1
  }
  chmod 0600 "$cloud"/*.key
}

# The bundle the controller's TLS clients read (CloudTls), replaced whole.
trust_cloud_ca() {
  local certs="$CONTROLLER_SYSROOT/etc/ssl/certs"
  mkdir -p "$certs"
  install -m 0644 "$cloud/ca.pem" "$certs/.ca-certificates.crt.new"
  mv "$certs/.ca-certificates.crt.new" "$certs/ca-certificates.crt"
}

# Points the installation file at the stand-in; its other values (access
# codes, stick marker, mail account) are kept. The secrets reach node
# through its environment, not its command line.
write_installation() {
  local values
  values=$(CLOUD_PORT=$1 CLOUD_API_KEY=$2 UPDATE_USER=$3 UPDATE_PASSWORD=$4 node -p '
    const env = process.env;
    JSON.stringify({
      cloudRestBaseUrl: `https://localhost:${env.CLOUD_PORT}/api`,
      cloudSocketUrl: `wss://localhost:${env.CLOUD_PORT}`,
      cloudApiKey: env.CLOUD_API_KEY,
      updateFolderUrl: `https://localhost:${env.CLOUD_PORT}/softwareupdate/Varnel/`,
      updateUser: env.UPDATE_USER,
      updatePassword: env.UPDATE_PASSWORD,
    })')
  INSTALLATION_SET=$values node "$top/tools/installation-file.js" "$CONTROLLER_SYSROOT/usr/configs/installation.json"
}

# Control lines reach the stand-in through a FIFO that this script holds
# open, so the stand-in does not end between commands; it has an empty
# update folder, so the controller finds nothing to download.
start_cloud_stand_in() {
  rm -rf "$cloud"
  mkdir -p -m 0700 "$cloud" "$cloud/updates"
  make_cloud_certificates
  trust_cloud_ca
  local api_key token update_user=controller update_password port=
  api_key=$(node -p 'require("crypto").randomUUID()')
  token=$(openssl rand -hex 32)
  update_password=$(openssl rand -hex 16)
  mkfifo -m 0600 "$cloud/control"
  exec {cloud_control}<>"$cloud/control"
  node "$top/tools/cloud-peer/server.js" --cert "$cloud/server.pem" --key "$cloud/server.key" \
    --record "$cloud/record.jsonl" --api-key "$api_key" --token "$token" --port 0 --update-dir "$cloud/updates" \
    --update-user "$update_user" --update-password "$update_password" <"$cloud/control" >"$cloud/peer.log" 2>&1 &
  started+=($!)
  for _ in $(seq 100); do
    port=$(sed -n 's/^LISTENING \([0-9]\+\)$/\1/p' "$cloud/peer.log")
    [[ -n $port ]] && break
    kill -0 "${started[-1]}" 2>/dev/null || break
    sleep 0.1
  done
  [[ -n $port ]] || { echo "The cloud stand-in did not start; see $cloud/peer.log" >&2; exit 1; }
  write_installation "$port" "$api_key" "$update_user" "$update_password"
  echo "The cloud stand-in answers on 127.0.0.1:$port and records to $cloud/record.jsonl;"
  echo "tools/cloud-command.sh sends the controller remote commands (start \"Demo firing\", skip, abort, status)."
}
start_cloud_stand_in

# The board first, so that the controller finds its files. The simulator
# keeps this terminal's input for its commands.
"$simulator" --root "$CONTROLLER_SYSROOT" "${simulator_options[@]}" <&0 &
started+=($!)
for _ in $(seq 100); do
  [[ -e "$CONTROLLER_SYSROOT/sys/class/gpio/export" ]] && break
  kill -0 "${started[0]}" 2>/dev/null || { echo "The board simulator did not start." >&2; exit 1; }
  sleep 0.1
done

# The window goes to the X display when there is one. Without one, an X
# server with a built-in VNC server hosts it, listening on 127.0.0.1 only:
# Qt 5.15's own vnc platform has no listening-address option and would
# serve the controller's screen on every network interface.
if [[ -z ${DISPLAY:-} ]]; then
  number=20
  while [[ -e /tmp/.X11-unix/X$number || -e /tmp/.X$number-lock ]]; do
    number=$((number + 1))
  done
  port=$((5900 + number))
  Xvnc ":$number" -geometry 480x272 -depth 24 -localhost -interface 127.0.0.1 -rfbport "$port" \
    -SecurityTypes None -nolisten tcp >"$CONTROLLER_SYSROOT/var/log/Xvnc.log" 2>&1 &
  started+=($!)
  for _ in $(seq 100); do
    [[ -S /tmp/.X11-unix/X$number ]] && break
    sleep 0.1
  done
  [[ -S /tmp/.X11-unix/X$number ]] || { echo "Xvnc did not start; see $CONTROLLER_SYSROOT/var/log/Xvnc.log" >&2; exit 1; }
  export DISPLAY=":$number"
  echo "The controller's screen is at VNC 127.0.0.1:$port (for example: vncviewer 127.0.0.1::$port)."
fi
export QT_QPA_PLATFORM=xcb

# The controller reads its main board's revision from its configuration
# (and a new board's installation from the marker files), not from the
# board: both are set to the simulated board's before each start.
set_board_revision() {
  local configs="$CONTROLLER_SYSROOT/usr/configs" file
  mkdir -p "$configs"
  rm -f "$configs"/mbRev[HJLM]
  [[ -z ${markers[$mb_config]} ]] || : >"$configs/${markers[$mb_config]}"
  for file in "$configs/tovik.tovikconfig" "$configs/tovik.tovikconfig.temp"; do
    [[ -f $file ]] || continue
    sed -i -E "s/(\"mbConfig\": *)(\"[^\"]*\"|null)/\1\"${revisions[$mb_config]}\"/" "$file"
  done
}

reboots() {
  local count
  count=$(grep -cx reboot "$commands_log" 2>/dev/null) || true
  echo "${count:-0}"
}

echo "System root: $CONTROLLER_SYSROOT; the controller writes to $controller_log."
echo "Board simulator commands ('help' lists them) are read from this terminal. Ctrl-C stops everything."
cd "$CONTROLLER_SYSROOT/opt/controller"
while true; do
  set_board_revision
  before=$(reboots)
  "$controller" -qws >>"$controller_log" 2>&1 &
  controller_pid=$!
  started+=("$controller_pid")
  rebooted=false
  while kill -0 "$controller_pid" 2>/dev/null; do
    if (($(reboots) > before)); then
      rebooted=true
      break
    fi
    sleep 0.5
  done
  if $rebooted; then
    echo "The controller rebooted the board; starting it again."
    kill "$controller_pid" 2>/dev/null || true
    wait "$controller_pid" 2>/dev/null || true
    unset 'started[-1]'
    continue
  fi
  status=0
  wait "$controller_pid" || status=$?
  unset 'started[-1]'
  echo "The controller ended with exit status $status."
  exit "$status"
done
