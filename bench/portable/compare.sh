#!/usr/bin/env bash
# The physics step natively and as WebAssembly under node, side by side: the two builds run in
# turn (native, wasm, native, ...) so that a machine getting busier or quieter mid-way weighs on
# both alike, and the medians of each are compared. Both must end on the same solver state.
#   bench/portable/compare.sh [RUNS] [FRAMES]     (RUNS: 7; FRAMES: 600 a phase)
# Build first: cmake --build build/rel --target bench_stage_step_portable and
# cmake --build build/wasm --target tw_stage_step. TW_CPU=N pins both to one core (taskset).
set -euo pipefail
cd "$(dirname "$0")/../.."
runs="${1:-7}"
frames="${2:-600}"
native=build/rel/bench/bench_stage_step_portable
wasm=build/wasm/platform/web/tw_stage_step.js
for f in "$native" "$wasm"; do
  [ -e "$f" ] || { echo "compare: $f is not built (see the header of $0)" >&2; exit 2; }
done
pin=()
[ -n "${TW_CPU:-}" ] && pin=(taskset -c "$TW_CPU")
# Debian's emscripten output finds its node modules only through NODE_PATH.
export NODE_PATH=/usr/share/nodejs

out=$(mktemp)
trap 'rm -f "$out"' EXIT
for ((i = 0; i < runs; i++)); do
  echo "native $("${pin[@]}" "$native" assets "$frames")" >>"$out"
  echo "wasm $("${pin[@]}" node --no-experimental-fetch "$wasm" assets "$frames")" >>"$out"
done
echo "load average: $(cut -d' ' -f1-3 /proc/loadavg)"
# Each line: "<build> Level021 stage, dragging: W us per frame warm (...), F us in the first ...;
# solver state H".
python3 - "$out" <<'EOF'
import re, statistics, sys
runs = {"native": [], "wasm": []}
hashes = set()
for line in open(sys.argv[1]):
    m = re.match(r"(\w+) .*?: ([\d.]+) us per frame warm .*?, ([\d.]+) us in the first .*state (\d+)", line)
    if not m:
        sys.exit("compare: cannot read " + line.strip())
    runs[m[1]].append((float(m[2]), float(m[3])))
    hashes.add(m[4])
med = {k: (statistics.median(w for w, _ in v), statistics.median(f for _, f in v)) for k, v in runs.items()}
span = lambda xs: f"{min(xs):.0f}-{max(xs):.0f}"
for k, (w, f) in med.items():
    print(f"{k:6} warm {w:7.1f} us a frame ({span([x for x, _ in runs[k]])}), "
          f"first seconds {f:7.1f} us ({span([x for _, x in runs[k]])}); {len(runs[k])} runs")
print(f"wasm / native: warm {med['wasm'][0] / med['native'][0]:.2f}x, "
      f"first seconds {med['wasm'][1] / med['native'][1]:.2f}x")
if len(hashes) != 1:
    sys.exit("compare: the builds ended on different solver states: " + " ".join(sorted(hashes)))
print("solver state the same in both: " + hashes.pop())
EOF
