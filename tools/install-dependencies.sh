#!/usr/bin/env bash
# Installs the dependencies from Debian's packages and the pinned npm
# packages of the test peers (for the run command, of the cloud stand-in
# only). Safe to run again: when everything is present it returns at once.
#
#   tools/install-dependencies.sh          # build and run every test
#   tools/install-dependencies.sh --run    # only build and run the controller,
#                                          # the board simulator and the cloud
#                                          # stand-in
set -euo pipefail

tests=true
case "${1:-}" in
  "") ;;
  --run) tests=false ;;
  *) echo "usage: $0 [--run]" >&2; exit 2 ;;
esac

# The build configures every target, so GoogleTest and Google Benchmark are
# needed to build even the controller alone.
packages=(
  build-essential cmake ninja-build ccache pkg-config git
  qtbase5-dev qtbase5-dev-tools libqt5svg5-dev libqt5webkit5-dev
  libssl-dev libwebsocketpp-dev libasio-dev rapidjson-dev
  googletest libgtest-dev libgmock-dev libbenchmark-dev
  fonts-dejavu-core fonts-liberation2 openssl
  # The mail client of the log-mailing script, on the board as in its tests.
  curl
  # The run command's screen on machines without a display (Xvnc).
  tigervnc-standalone-server
)
# Node and npm for the cloud stand-in and the socket.io and SMTPS test
# servers; a node already on PATH (from anywhere) is used as it is.
command -v node >/dev/null || packages+=(nodejs)
command -v npm >/dev/null || packages+=(npm)
if $tests; then
  # The sanitizer builds' runtimes, and the linker that links their test
  # programs fastest.
  packages+=(libasan8 libubsan1 libtsan2 lld)
fi

missing=()
for p in "${packages[@]}"; do
  status=$(dpkg-query -W -f='${Status}' "$p" 2>/dev/null || true)
  [[ "$status" == "install ok installed" ]] || missing+=("$p")
done

if ((${#missing[@]})); then
  echo "Installing: ${missing[*]}"
  sudo_cmd=()
  [[ $(id -u) -eq 0 ]] || sudo_cmd=(sudo)
  export DEBIAN_FRONTEND=noninteractive
  "${sudo_cmd[@]}" apt-get update -qq
  "${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

# The pinned test servers: socket.io for the sio client tests, SMTPS for the
# log-mailing script's tests, the cloud stand-in for the cloud link's tests
# and the run command.
peers=(cloud-peer)
$tests && peers=(socketio-peer smtp-peer cloud-peer)
for peer in "${peers[@]}"; do
  peer_dir="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)/$peer"
  if [[ ! -d "$peer_dir/node_modules" || "$peer_dir/package-lock.json" -nt "$peer_dir/node_modules" ]]; then
    (cd "$peer_dir" && npm ci --no-audit --no-fund --loglevel=error)
  fi
done
