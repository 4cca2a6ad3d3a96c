#!/usr/bin/env bash
# Builds the controller and runs it against the simulated board: a scratch
# system root (CONTROLLER_SYSROOT) under build/sysroot, the board simulator
# playing the board's sysfs files there, and the recording command
# stand-ins first on PATH so nothing changes this machine.
# Options after the command go to the board simulator (see --help).
set -euo pipefail
cd "$(dirname "$0")/.."
top=$PWD
# Compiler cache hits also for another checkout of the same sources (CI
# clones afresh each time).
export CCACHE_BASEDIR="$top" CCACHE_NOHASHDIR=1

tools/install-dependencies.sh
cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
ninja -C build/release

export CONTROLLER_SYSROOT="$top/build/sysroot"
export PATH="$top/tools/stand-ins:$PATH"
mkdir -p "$CONTROLLER_SYSROOT/usr" "$CONTROLLER_SYSROOT/opt/controller"

simulator="$top/build/release/tools/board-simulator/board-simulator"
controller="$top/build/release/src/app/controller"
if [[ ! -x "$controller" ]]; then
  echo "The controller program is not part of the build yet; running the board simulator alone."
  echo "System root: $CONTROLLER_SYSROOT. Type 'help' for its commands, 'quit' to stop."
  exec "$simulator" --root "$CONTROLLER_SYSROOT" "$@"
fi

"$simulator" --root "$CONTROLLER_SYSROOT" "$@" &
simulator_pid=$!
trap 'kill $simulator_pid 2>/dev/null || true' EXIT
cd "$CONTROLLER_SYSROOT/opt/controller"
"$controller" -qws
