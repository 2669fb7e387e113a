#!/usr/bin/env bash
# The main job on a fresh machine: installs what the build needs, builds what
# `zevo demo` runs (the zevo tool, the zevo-sim virtual cards, the UDP
# transport module and the libraries; not the tests or benchmarks) in the
# default preset's build tree, and runs `zevo demo`, which starts virtual
# cards on loopback and shows discovery and one card's settings against
# them. Arguments go to `zevo demo`.
set -euo pipefail
cd "$(dirname "$0")/.."

jobs=$(nproc 2>/dev/null || echo 2)

scripts/deps.sh build
cmake --preset default >/dev/null
cmake --build --preset default -j "$jobs" --target zevo zevo-sim netsub_udp

zevo=build/default/bin/zevo
if [ ! -x "$zevo" ]; then
  echo "demo.sh: the build did not produce $zevo" >&2
  exit 1
fi
exec "$zevo" demo "$@"
