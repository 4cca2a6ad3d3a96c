#!/usr/bin/env bash
# Builds the controller and runs it against the simulated board: a scratch
# system root (CONTROLLER_SYSROOT) under build/sysroot, with the recording
# command stand-ins first on PATH so nothing changes this machine.
set -euo pipefail
cd "$(dirname "$0")/.."
top=$PWD

tools/install-dependencies.sh
cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
ninja -C build/release

export CONTROLLER_SYSROOT="$top/build/sysroot"
export PATH="$top/tools/stand-ins:$PATH"
mkdir -p "$CONTROLLER_SYSROOT/usr" "$CONTROLLER_SYSROOT/opt/controller"

controller="$top/build/release/src/app/controller"
if [[ ! -x "$controller" ]]; then
  echo "Built the libraries and tests; the controller program itself is not part of the build yet."
  echo "System root prepared at $CONTROLLER_SYSROOT"
  exit 0
fi
cd "$CONTROLLER_SYSROOT/opt/controller"
exec "$controller" -qws
