#!/usr/bin/env bash
# Renders a fixed set of settings with the given halvex-render and writes one WAV per case plus
# SHA256SUMS into OUT_DIR. Run it with the renderer built before and after a refactor and diff the
# two SHA256SUMS files: a refactor that keeps the sound keeps every line.
#
#   scripts/render-set.sh RENDERER OUT_DIR
#
# OUT_DIR must not exist or be empty. The test signals are written by this script (32-bit float WAV,
# so the renders come out as float too and keep every bit the processor produced) into
# OUT_DIR/inputs and are summed as well; OUT_DIR/CASES lists each case's arguments.
set -euo pipefail

if [ $# -ne 2 ]; then
    echo "usage: $0 RENDERER OUT_DIR" >&2
    exit 2
fi

renderer="$(realpath -- "$1")"
out_dir="$2"

if [ ! -x "$renderer" ] || [ -d "$renderer" ]; then
    echo "$0: '$1' is not an executable file" >&2
    exit 2
fi

mkdir -p -- "$out_dir"
out_dir="$(realpath -- "$out_dir")"
if [ -n "$(ls -A -- "$out_dir")" ]; then
    echo "$0: '$out_dir' is not empty; stale renders would end up in SHA256SUMS" >&2
    exit 2
fi

# The renderer writes the factory presets into the documents folder and reads a settings file
# beside them: a fresh home keeps the user's files out of the renders and the renders out of the
# user's files. It is also the working directory, where a file named like a preset would win over
# the factory preset.
scratch="$(mktemp -d)"
trap 'rm -rf -- "$scratch"' EXIT
export HOME="$scratch"
unset XDG_CONFIG_HOME XDG_DATA_HOME XDG_DOCUMENTS_DIR
cd "$scratch"

inputs="$out_dir/inputs"
mkdir "$inputs"

# 1.5 s of sines at three levels per channel under a rising envelope (so the stages see light and
# heavy drive), decaying clicks and low noise from a fixed seed; stereo at 48 and 44.1 kHz, and a
# mono copy of the 48 kHz left channel. Python's Mersenne Twister is the same on every version.
python3 - "$inputs" <<'EOF'
import math, random, struct, sys

def write_float_wav(path, rate, channels, frames):
    data = b"".join(struct.pack("<%df" % channels, *frame) for frame in frames)
    fmt = struct.pack("<HHIIHH", 3, channels, rate, rate * channels * 4, channels * 4, 32)
    chunks = (b"fmt " + struct.pack("<I", len(fmt)) + fmt
              + b"fact" + struct.pack("<II", 4, len(frames))
              + b"data" + struct.pack("<I", len(data)) + data)
    with open(path, "wb") as f:
        f.write(b"RIFF" + struct.pack("<I", 4 + len(chunks)) + b"WAVE" + chunks)

def signal(rate):
    rng = random.Random(0x4856)
    frames = []
    for i in range(int(rate * 1.5)):
        t = i / rate
        env = 0.3 + 0.7 * t / 1.5
        left = env * (0.3 * math.sin(2 * math.pi * 110 * t)
                      + 0.2 * math.sin(2 * math.pi * 1000 * t)
                      + 0.1 * math.sin(2 * math.pi * 6000 * t))
        right = env * (0.3 * math.sin(2 * math.pi * 165 * t + 0.5)
                       + 0.2 * math.sin(2 * math.pi * 1500 * t + 1.0)
                       + 0.1 * math.sin(2 * math.pi * 9000 * t + 2.0))
        if t >= 0.25:
            click = math.exp(-(t - 0.25) / 0.004)
            left += 0.7 * click
            right -= 0.5 * click
        if t >= 1.0:
            right += 0.4 * math.exp(-(t - 1.0) / 0.002)
        left += 0.01 * (2 * rng.random() - 1)
        right += 0.01 * (2 * rng.random() - 1)
        frames.append((left, right))
    return frames

out = sys.argv[1]
s48 = signal(48000)
write_float_wav(out + "/mix-48k.wav", 48000, 2, s48)
write_float_wav(out + "/mix-44k1.wav", 44100, 2, signal(44100))
write_float_wav(out + "/mono-48k.wav", 48000, 1, [(l,) for l, _ in s48])
EOF

in48="$inputs/mix-48k.wav"
in44="$inputs/mix-44k1.wav"
mono="$inputs/mono-48k.wav"

cases=0
started=$SECONDS

# render NAME INPUT [renderer options...]: one case, into NAME.wav. A failing render stops the run.
render() {
    local name="$1" input="$2"
    shift 2
    if [ -e "$out_dir/$name.wav" ]; then
        echo "$0: case '$name' given twice" >&2
        exit 1
    fi
    {
        printf '%s\t%s' "$name" "$(basename "$input")"
        printf ' %q' "$@"
        printf '\n'
    } >>"$out_dir/CASES"
    "$renderer" "$input" "$out_dir/$name.wav" "$@" >/dev/null
    cases=$((cases + 1))
}

# A file-name form of a choice name: "Hyper Parabola" -> "hyper-parabola".
slug() {
    printf '%s' "$1" | tr '[:upper:]' '[:lower:]' | sed -e 's/[^a-z0-9]\{1,\}/-/g' -e 's/^-//' -e 's/-$//'
}

# The choices by index, as the plug-in lists them; the renders set them by index.
shapes=("Fold" "Oddify Shaper" "Neural Mutator" "Harmonic Clip" "Wave Shaper" "Phase Scatter" "Fracture")
warps=("None" "Foldback" "Tension" "Bias" "Shred" "Harmoshift" "Phasetwist" "Spirophase" "Ripple" "Phantom" "Hyper Parabola" "Gravity Pull")
sats=("None" "Triode" "Pentode" "Tape" "Nickel" "Iron" "Germanium")
circuits=("Digital" "Unity108" "East4M" "West111" "Vern178" "Marin66A" "Unity12" "ApexComp" "Steeler")
modes=("band" "ms" "lr")
exciters=("type-a" "type-b" "bbs")

# Every type of every stage alone at a strong amount on the top band, in each split mode; the
# circuitry has no amount of its own.
for m in 0 1 2; do
    mode=(--set "halvexSplitMode=$m")
    for i in "${!shapes[@]}"; do
        render "${modes[m]}-top-shape-$i-$(slug "${shapes[i]}")" "$in48" "${mode[@]}" \
            --set halvexTopShapeType="$i" --set halvexTopShapeAmount=0.9
    done
    for i in "${!warps[@]}"; do
        render "${modes[m]}-top-warp-$i-$(slug "${warps[i]}")" "$in48" "${mode[@]}" \
            --set halvexTopWarpType="$i" --set halvexTopWarpAmount=0.9
    done
    for i in "${!sats[@]}"; do
        render "${modes[m]}-top-sat-$i-$(slug "${sats[i]}")" "$in48" "${mode[@]}" \
            --set halvexTopSatType="$i" --set halvexTopSatAmount=0.9
    done
    for i in "${!circuits[@]}"; do
        render "${modes[m]}-top-circ-$i-$(slug "${circuits[i]}")" "$in48" "${mode[@]}" \
            --set halvexTopCircuitryType="$i"
    done
done

# The bottom band runs the same stages; every type once there, in Band mode, so a mix-up of the
# two bands' wiring shows.
for i in "${!shapes[@]}"; do
    render "band-bottom-shape-$i-$(slug "${shapes[i]}")" "$in48" \
        --set halvexBottomShapeType="$i" --set halvexBottomShapeAmount=0.7
done
for i in "${!warps[@]}"; do
    render "band-bottom-warp-$i-$(slug "${warps[i]}")" "$in48" \
        --set halvexBottomWarpType="$i" --set halvexBottomWarpAmount=0.7
done
for i in "${!sats[@]}"; do
    render "band-bottom-sat-$i-$(slug "${sats[i]}")" "$in48" \
        --set halvexBottomSatType="$i" --set halvexBottomSatAmount=0.7
done
for i in "${!circuits[@]}"; do
    render "band-bottom-circ-$i-$(slug "${circuits[i]}")" "$in48" --set halvexBottomCircuitryType="$i"
done

# All four stages at once on both bands, stepping through the types so every type of every stage
# also runs after the others, at 44.1 kHz, in each split mode.
for m in 0 1 2; do
    for k in $(seq 0 11); do
        render "${modes[m]}-both-chain-$k-44k1" "$in44" --set "halvexSplitMode=$m" \
            --set halvexTopShapeType=$((k % 7)) --set halvexTopShapeAmount=0.8 \
            --set halvexTopWarpType=$((k % 12)) --set halvexTopWarpAmount=0.7 \
            --set halvexTopSatType=$((k % 7)) --set halvexTopSatAmount=0.85 \
            --set halvexTopCircuitryType=$((k % 9)) \
            --set halvexBottomShapeType=$(((k + 3) % 7)) --set halvexBottomShapeAmount=0.6 \
            --set halvexBottomWarpType=$(((k + 5) % 12)) --set halvexBottomWarpAmount=0.5 \
            --set halvexBottomSatType=$(((k + 2) % 7)) --set halvexBottomSatAmount=0.65 \
            --set halvexBottomCircuitryType=$(((k + 4) % 9))
    done
done

# Each exciter in the two stereo modes, where Poly Control is its amount; in Band mode it is unused.
for m in 1 2; do
    for e in 0 1 2; do
        render "${modes[m]}-exciter-$e-${exciters[e]}" "$in48" --set "halvexSplitMode=$m" \
            --set halvexExciterType="$e" --set halvexCrossover=0.7
        render "${modes[m]}-exciter-$e-${exciters[e]}-with-stages" "$in48" --set "halvexSplitMode=$m" \
            --set halvexExciterType="$e" --set halvexCrossover=0.7 \
            --set halvexTopShapeType=1 --set halvexTopShapeAmount=0.6 --set halvexBottomSatType=3 --set halvexBottomSatAmount=0.8
    done
done
render "ms-exciter-2-bbs-full-44k1" "$in44" --set halvexSplitMode=1 --set halvexExciterType=2 --set halvexCrossover=1
render "band-exciter-2-bbs" "$in48" --set halvexExciterType=2 --set halvexCrossover=0.7

# Poly Control's ends in Band mode: the crossover at 20 Hz and at 20 kHz.
render "band-crossover-0" "$in48" --set halvexCrossover=0 --set halvexTopShapeType=3 --set halvexTopShapeAmount=0.9
render "band-crossover-1" "$in48" --set halvexCrossover=1 --set halvexBottomShapeType=3 --set halvexBottomShapeAmount=0.9

# Dry/wet and output level on both bands.
render "band-mix-levels" "$in48" --set halvexTopShapeType=0 --set halvexTopShapeAmount=1 --set halvexTopDryWet=0.5 \
    --set halvexTopOutputLevel=1.5 --set halvexBottomSatType=1 --set halvexBottomSatAmount=1 \
    --set halvexBottomDryWet=0.25 --set halvexBottomOutputLevel=0.4
render "band-mix-silent" "$in48" --set halvexTopOutputLevel=0 --set halvexBottomDryWet=0

# Every oversampling factor with a memoryless and a stateful setting (Shred's hold and the drifting
# East4M circuitry, whose drift follows the rate), and the exciter's rate-dependent cross-feed.
oversampling=("2x" "4x" "8x" "16x")
for o in 0 1 2 3; do
    render "os-$o-${oversampling[o]}-clip-ripple" "$in48" --set "halvexOversampling=$o" \
        --set halvexTopShapeType=3 --set halvexTopShapeAmount=1 --set halvexTopWarpType=8 --set halvexTopWarpAmount=0.8
    render "os-$o-${oversampling[o]}-shred-east4m" "$in48" --set "halvexOversampling=$o" \
        --set halvexTopWarpType=4 --set halvexTopWarpAmount=0.8 --set halvexTopSatType=1 --set halvexTopSatAmount=0.9 \
        --set halvexTopCircuitryType=2 --set halvexBottomCircuitryType=8
    render "os-$o-${oversampling[o]}-ms-exciter" "$in48" --set "halvexOversampling=$o" --set halvexSplitMode=1 \
        --set halvexExciterType=1 --set halvexCrossover=0.7 --set halvexTopSatType=4 --set halvexTopSatAmount=0.7
done
render "os-3-16x-clip-ripple-44k1" "$in44" --set halvexOversampling=3 \
    --set halvexTopShapeType=3 --set halvexTopShapeAmount=1 --set halvexTopWarpType=8 --set halvexTopWarpAmount=0.8
# The renderer runs as an offline render, so the render factor takes over from the live one.
for o in 1 2 3; do
    render "os-render-$o-${oversampling[o]}" "$in48" --set halvexOversampling=0 --set "halvexRenderOversampling=$o" \
        --set halvexTopShapeType=3 --set halvexTopShapeAmount=1 --set halvexTopCircuitryType=3
done

# Bypass: the input delayed by the latency, whatever the stages are set to.
render "bypass-2x" "$in48" --set halvexBypass=1 --set halvexTopShapeType=3 --set halvexTopShapeAmount=1
render "bypass-8x" "$in48" --set halvexBypass=1 --set halvexOversampling=2 --set halvexTopWarpType=4 --set halvexTopWarpAmount=1
render "bypass-ms-exciter" "$in48" --set halvexBypass=1 --set halvexSplitMode=1 --set halvexExciterType=2 --set halvexCrossover=0.7

# Block sizes of 1 and 37 (not a power of two, so blocks straddle every internal piece size).
for b in 1 37; do
    render "block-$b-band-chain" "$in48" --block "$b" \
        --set halvexTopShapeType=5 --set halvexTopShapeAmount=0.8 --set halvexTopWarpType=4 --set halvexTopWarpAmount=0.6 \
        --set halvexTopCircuitryType=2 --set halvexBottomSatType=6 --set halvexBottomSatAmount=0.9
    render "block-$b-ms-exciter" "$in48" --block "$b" --set halvexSplitMode=1 --set halvexExciterType=0 \
        --set halvexCrossover=0.7 --set halvexTopWarpType=6 --set halvexTopWarpAmount=0.9
    render "block-$b-lr-16x" "$in48" --block "$b" --set halvexSplitMode=2 --set halvexOversampling=3 \
        --set halvexTopShapeType=6 --set halvexTopShapeAmount=0.9 --set halvexBottomCircuitryType=8
    render "block-$b-bypass-4x" "$in48" --block "$b" --set halvexBypass=1 --set halvexOversampling=1 \
        --set halvexTopShapeType=3 --set halvexTopShapeAmount=1
    render "block-$b-preset-grit-fold-blend" "$in48" --block "$b" --preset "Grit - Fold Blend"
done

# Linked bands: the bottom band takes the top band's settings, whatever its own are.
linked_top=(--set halvexLinkBands=1 --set halvexTopShapeType=2 --set halvexTopShapeAmount=0.8
    --set halvexTopWarpType=7 --set halvexTopWarpAmount=0.6 --set halvexTopSatType=5 --set halvexTopSatAmount=0.7
    --set halvexTopCircuitryType=4)
render "linked-bottom-default" "$in48" "${linked_top[@]}"
render "linked-bottom-other" "$in48" "${linked_top[@]}" --set halvexBottomShapeType=0 --set halvexBottomShapeAmount=1 \
    --set halvexBottomSatType=2 --set halvexBottomSatAmount=1 --set halvexBottomCircuitryType=8 --set halvexBottomDryWet=0.3
render "linked-ms-bottom-other" "$in48" "${linked_top[@]}" --set halvexSplitMode=1 --set halvexBottomWarpType=11 \
    --set halvexBottomWarpAmount=1 --set halvexBottomOutputLevel=2

# A mono input is fed to both channels.
render "mono-lr-chain" "$mono" --set halvexSplitMode=2 --set halvexTopShapeType=4 --set halvexTopShapeAmount=0.9 \
    --set halvexBottomWarpType=9 --set halvexBottomWarpAmount=0.9

# Every factory preset the renderer lists, at both rates.
mapfile -t presets < <("$renderer" --list-presets)
if [ ${#presets[@]} -eq 0 ]; then
    echo "$0: the renderer lists no factory presets" >&2
    exit 1
fi
for p in "${presets[@]}"; do
    render "preset-$(slug "$p")" "$in48" --preset "$p"
    render "preset-$(slug "$p")-44k1" "$in44" --preset "$p"
done

# Sorted by name (C collation), so two runs' lists line up line for line.
(cd "$out_dir" && find . -name '*.wav' -type f -printf '%P\n' | LC_ALL=C sort | xargs -d '\n' sha256sum --) >"$out_dir/SHA256SUMS"

echo "rendered $cases cases into $out_dir in $((SECONDS - started)) s"
