#!/usr/bin/env bash
# Synthesises every sound of the game into content/sounds/<name>.ogg with sox
# (Ogg Vorbis, mono, 22050 Hz) and writes content/sounds/sounds.json.
# Needs: sox with libsox-fmt-all (for Vorbis), awk.
# Usage: tools/make_sounds.sh [output-dir]   (default: content/sounds)
set -euo pipefail

ROOT="$(cd "$(dirname "$0")/.." && pwd)"
OUT="${1:-$ROOT/content/sounds}"
mkdir -p "$OUT"
T="$(mktemp -d)"
trap 'rm -rf "$T"' EXIT

HI=44100          # working rate for effects and music
LO=22050          # shipped rate
Q=3               # Vorbis quality (-1..10)

# syn OUT.wav EFFECTS... : render from silence at the working rate
syn() { local o=$1; shift; sox -D -n -r "$HI" -c 1 -b 32 "$T/$o" "$@"; }
# syn_lo OUT.wav EFFECTS... : render at the shipped rate (for sample-exact loops)
syn_lo() { local o=$1; shift; sox -D -n -r "$LO" -c 1 -b 32 "$T/$o" "$@"; }
# mix OUT.wav IN.wav... : sum the inputs, scaled by 1/n so nothing clips
# (intermediates are 32-bit, every shipped sound is normalised at the end)
mix() {
  local o=$1; shift
  local args=() f v
  v=$(calc "1/$#")
  for f in "$@"; do args+=(-v "$v" "$T/$f"); done
  if [ "$#" -eq 1 ]; then cp "$T/$1" "$T/$o"; else sox -D -m "${args[@]}" "$T/$o"; fi
}
# delayed IN.wav SECONDS OUT.wav : prepend silence
delayed() { sox -D "$T/$1" "$T/$3" pad "$2"; }
# fx IN.wav OUT.wav EFFECTS...
fx() { local i=$1 o=$2; shift 2; sox -D "$T/$i" "$T/$o" "$@"; }
# ship NAME IN.wav PEAK_DB : normalise, resample, encode
ship() {
  sox -D "$T/$2" -r "$LO" -c 1 -C "$Q" "$OUT/$1.ogg" gain -n "$3"
}
# ship_loop NAME IN.wav PEAK_DB : IN is one period at LO already; encode as is
ship_loop() {
  sox -D "$T/$2" -C "$Q" "$OUT/$1.ogg" gain -n "$3"
}
# Peaks are set for the mix, not for each sound alone: the loudest moment of the game (a train
# crash with its horn over the engine and the music) must stay under full scale with about 1 dB
# to spare (tests/SoundHeadroomTest.cpp), so the loops sit low (music -11 dB, engine -15 dB),
# the crash at -5 dB and the horns at -8 / -9 dB, and the station blips at -6 dB.
# fixed random seeds, so a rerun gives the same files
sox() { command sox -R "$@"; }
calc() { awk "BEGIN { printf \"%.6f\", $* }"; }
# semi NOTE [SHIFT] : "%n" pitch for sox, n semitones from A4, plus SHIFT semitones
semi() {
  local l=${1:0:1} r=${1:1} a=0 b=0
  case $l in C) b=-9 ;; D) b=-7 ;; E) b=-5 ;; F) b=-4 ;; G) b=-2 ;; A) b=0 ;; B) b=2 ;; esac
  case $r in \#*) a=1; r=${r:1} ;; b*) a=-1; r=${r:1} ;; esac
  echo "%$(( b + a + (r - 4) * 12 + ${2:-0} ))"
}

# ---------------------------------------------------------------- UI
# click: a short soft tick
syn c1.wav synth 0.05 sine 2200-700 fade q 0 0.05 0.045
syn c2.wav synth 0.012 whitenoise fade q 0 0.012 0.012 highpass 3000
mix click.wav c1.wav c2.wav
fx click.wav click2.wav fade 0.001 0.05 0.01
ship click click2.wav -8

# spinning: a woody roulette tick, well under the 0.1 s between steps
syn s1.wav synth 0.06 triangle 1500 synth 0.06 sine mix 2250 fade q 0.001 0.06 0.055
syn s2.wav synth 0.008 whitenoise gain -10 highpass 2000
mix spin.wav s1.wav s2.wav
ship spinning spin.wav -6

# countdown: one beep per second of the continue countdown
syn cd1.wav synth 0.18 sine A5 synth 0.18 square mix A6 gain -18 fade q 0.005 0.18 0.08
ship countdown cd1.wav -4

# drop_2: the countdown reaches zero, a brighter "go" tone
syn g1.wav synth 0.5 sine A6 synth 0.5 square mix A5 gain -16 fade q 0.005 0.5 0.35
syn g2.wav synth 0.5 sine E6 fade q 0.005 0.5 0.35
delayed g2.wav 0.05 g2d.wav
mix go.wav g1.wav g2d.wav
ship drop_2 go.wav -6

# ---------------------------------------------------------------- chimes
# bell NAME NOTE LEN : a bright bell with a soft overtone
bell() {
  syn "b_$1_a.wav" synth "$3" sine "$2" fade l 0.003 "$3" "$(calc "$3*0.97")"
  syn "b_$1_b.wav" synth "$3" sine "$(semi "$2" 12)" gain -10 fade l 0.002 "$3" "$(calc "$3*0.9")"
  syn "b_$1_c.wav" synth "$3" sine "$(semi "$2" 19)" gain -18 fade l 0.002 "$3" "$(calc "$3*0.6")"
  mix "$1" "b_$1_a.wav" "b_$1_b.wav" "b_$1_c.wav"
}

# pickup: a rising two-note chime
bell p1.wav G5 0.7
bell p2.wav C6 0.9
delayed p2.wav 0.12 p2d.wav
mix pickup.wav p1.wav p2d.wav
ship pickup pickup.wav -6

# pickup_2: a quick rising triplet
bell q1.wav E5 0.6
bell q2.wav G5 0.6
bell q3.wav C6 1.0
delayed q2.wav 0.09 q2d.wav
delayed q3.wav 0.18 q3d.wav
mix pickup2.wav q1.wav q2d.wav q3d.wav
ship pickup_2 pickup2.wav -6

# drop: a friendly "ding-dong" on arrival at the drop-off
bell d1.wav E6 0.8
bell d2.wav C6 1.1
delayed d2.wav 0.22 d2d.wav
mix drop.wav d1.wav d2d.wav
ship drop drop.wav -6

# closedoor: a car door closing: a short slide, then a padded thud and latch
syn cl1.wav synth 0.22 brownnoise gain -10 lowpass 900 fade h 0.08 0.22 0.1 gain -14
syn cl2.wav synth 0.3 sine 110-45 fade q 0.002 0.3 0.26
syn cl3.wav synth 0.09 pinknoise gain -10 lowpass 1800 fade q 0.001 0.09 0.085
syn cl4.wav synth 0.05 square 900 gain -10 lowpass 2500 fade q 0.001 0.05 0.045 gain -12
mix cl5.wav cl2.wav cl3.wav cl4.wav
delayed cl5.wav 0.2 cl5d.wav
mix door.wav cl1.wav cl5d.wav
ship closedoor door.wav -6

# call: a soft phone-style ring, two short trills
syn rg1.wav synth 0.45 sine 1320 sine amod 18 0 0 fade h 0.01 0.45 0.05
syn rg2.wav synth 0.45 sine 1760 sine amod 18 0 50 fade h 0.01 0.45 0.05
mix rg.wav rg1.wav rg2.wav
fx rg.wav rgp.wav pad 0 0.2
fx rgp.wav call.wav repeat 1
ship call call.wav -5

# cash: "cha-ching" — a drawer rattle then a register bell
syn ca1.wav synth 0.12 whitenoise gain -10 highpass 2500 fade q 0.002 0.12 0.1 gain -8
syn ca2.wav synth 0.08 square 2600 fade q 0.001 0.08 0.07 gain -16
mix ca3.wav ca1.wav ca2.wav
bell ca4.wav E7 0.9
bell ca5.wav B6 0.9
delayed ca4.wav 0.1 ca4d.wav
delayed ca5.wav 0.1 ca5d.wav
mix cash.wav ca3.wav ca4d.wav ca5d.wav
ship cash cash.wav -6

# money_counter: a quick run of coin blips (about 1.1 s) while the money counts up
syn mb1.wav synth 0.035 square B5 synth 0.035 sine mix B6 gain -10 lowpass 4000
syn mb2.wav synth 0.045 square E6 synth 0.045 sine mix E7 gain -10 lowpass 4000 fade q 0 0.045 0.04
for i in $(seq 0 13); do
  sox -D "$T/mb1.wav" "$T/mb2.wav" "$T/m$i.wav"
  delayed "m$i.wav" "$(calc "$i*0.075")" "md$i.wav"
done
mix coins.wav $(for i in $(seq 0 13); do printf 'md%s.wav ' "$i"; done)
fx coins.wav coins2.wav lowpass 6000
ship money_counter coins2.wav -6

# unlock: a sparkling rising arpeggio with a shimmering tail
n=0
for note in C5 E5 G5 C6 E6 G6; do
  bell "u$n.wav" "$note" 0.9
  delayed "u$n.wav" "$(calc "$n*0.07")" "ud$n.wav"
  n=$((n+1))
done
syn ush.wav synth 1.0 sine 2093 sine amod 13 0 0 fade l 0.05 1.0 0.9 gain -14
delayed ush.wav 0.35 ushd.wav
mix unlock.wav ud0.wav ud1.wav ud2.wav ud3.wav ud4.wav ud5.wav ushd.wav
ship unlock unlock.wav -6

# victory: a cheerful fanfare arpeggio ending on a bright chord
vnote() { # FILE NOTE LEN
  syn "$1_p.wav" synth "$3" pluck "$2"
  syn "$1_s.wav" synth "$3" square "$2" gain -14 lowpass 3000 fade q 0.005 "$3" "$(calc "$3*0.8")"
  mix "$1" "$1_p.wav" "$1_s.wav"
}
vnote v0.wav C5 0.3
vnote v1.wav E5 0.3
vnote v2.wav G5 0.3
vnote v3.wav C6 0.3
vnote v4.wav G5 0.2
vnote v5.wav C6 1.2
vnote v6.wav E6 1.2
vnote v7.wav G5 1.2
delayed v1.wav 0.12 v1d.wav
delayed v2.wav 0.24 v2d.wav
delayed v3.wav 0.36 v3d.wav
delayed v4.wav 0.54 v4d.wav
delayed v5.wav 0.66 v5d.wav
delayed v6.wav 0.66 v6d.wav
delayed v7.wav 0.66 v7d.wav
mix vic.wav v0.wav v1d.wav v2d.wav v3d.wav v4d.wav v5d.wav v6d.wav v7d.wav
fx vic.wav vicp.wav gain -6 pad 0 0.4
fx vicp.wav vic2.wav reverb 30 50 60 fade 0 2.2 0.4
ship victory vic2.wav -4

# ---------------------------------------------------------------- vehicles
# car_horn: a two-tone "beep-beep"
syn h1.wav synth 0.24 sawtooth 392 synth 0.24 sawtooth mix 494 gain -10 lowpass 2200 overdrive 6 fade h 0.01 0.24 0.03
fx h1.wav h2.wav pad 0 0.08
fx h2.wav horn.wav repeat 1
ship car_horn horn.wav -8

# train_horn: a big five-note chord, slow swell and release
syn th.wav synth 1.7 sawtooth D#4 synth 1.7 sawtooth mix F#4 synth 1.7 sawtooth mix G#4 \
  synth 1.7 sawtooth mix B4 synth 1.7 sawtooth mix D#5 \
  gain -12 lowpass 1600 lowpass 2400 fade h 0.12 1.7 0.35 tremolo 6 8
fx th.wav thp.wav gain -4 pad 0 0.5
fx thp.wav th2.wav reverb 40 50 80
ship train_horn th2.wav -9

# carcrash: impact thump, crunching noise, metal clang and glass tinkles
syn k1.wav synth 0.35 sine 90-35 fade q 0.002 0.35 0.3
syn k2.wav synth 0.9 whitenoise gain -10 lowpass 3500 fade l 0.001 0.9 0.88 overdrive 10
syn k3.wav synth 0.6 brownnoise fade l 0.001 0.6 0.55 gain -2
syn k4.wav synth 0.7 square 523 synth 0.7 square mix 787 synth 0.7 square mix 1231 \
  gain -16 lowpass 3000 fade l 0.001 0.7 0.68
glass=()
i=0
for f in 4200 5300 3700 6100 4800 5700; do
  syn "gl$i.wav" synth 0.12 sine "$f" fade l 0.001 0.12 0.115 gain -12
  delayed "gl$i.wav" "$(calc "0.08+$i*0.063+($i%2)*0.02")" "gld$i.wav"
  glass+=("gld$i.wav")
  i=$((i+1))
done
mix crash.wav k1.wav k2.wav k3.wav k4.wav "${glass[@]}"
ship carcrash crash.wav -5

# engine: one second of a low hum, sample-exact periodic so it loops without a seam.
# Every partial and modulation is a whole number of hertz; noise is made periodic by
# repeating one second of it; filters settle on the first two periods, we keep the third.
syn_lo en1.wav synth 3 sawtooth 80 sine amod 20 30 0 gain -10 lowpass 1100 lowpass 1400
syn_lo en2.wav synth 3 square 40 sine amod 20 20 25 gain -16 lowpass 500
syn_lo en3.wav synth 3 sawtooth 160 gain -16 lowpass 1800
syn_lo en4a.wav synth 1 brownnoise
sox -D "$T/en4a.wav" "$T/en4a.wav" "$T/en4a.wav" "$T/en4.wav" gain -12 lowpass 1200 highpass 150
sox -D -m -v 0.5 "$T/en1.wav" -v 0.5 "$T/en2.wav" -v 0.5 "$T/en3.wav" -v 0.5 "$T/en4.wav" "$T/en5.wav"
fx en5.wav en6.wav trim $((2*LO))s ${LO}s
ship_loop engine en6.wav -15

# timing: a clock "tick-tock" loop, one second per period
syn_lo tk1.wav synth 0.03 whitenoise gain -10 bandpass 3500 600 fade q 0 0.03 0.028
syn_lo tk2.wav synth 0.04 sine 1900 fade q 0 0.04 0.038 gain -8
sox -D -m -v 0.5 "$T/tk1.wav" -v 0.5 "$T/tk2.wav" "$T/tick.wav"
syn_lo tc1.wav synth 0.035 whitenoise gain -10 bandpass 2200 500 fade q 0 0.035 0.033
syn_lo tc2.wav synth 0.045 sine 1300 fade q 0 0.045 0.043 gain -8
sox -D -m -v 0.5 "$T/tc1.wav" -v 0.5 "$T/tc2.wav" "$T/tock.wav"
sox -D "$T/tick.wav" "$T/tick_p.wav" pad 0 "$(( LO/2 ))s"
sox -D "$T/tick_p.wav" "$T/tick_t.wav" trim 0 "$(( LO/2 ))s"
sox -D "$T/tock.wav" "$T/tock_p.wav" pad 0 "$(( LO/2 ))s"
sox -D "$T/tock_p.wav" "$T/tock_t.wav" trim 0 "$(( LO/2 ))s"
sox -D "$T/tick_t.wav" "$T/tock_t.wav" "$T/timing.wav"
ship_loop timing timing.wav -4

# ---------------------------------------------------------------- background music
# 16 bars at 120 bpm (32 s), I-vi-IV-V in C, a plucked melody over a soft pad,
# bass, arpeggio and light percussion. Durations are in eighth notes (0.25 s).
E8=0.25
BARS=16
CHORDS=(C Am F G C Am F G C Am F G C Am F G)
declare -A PAD=([C]="C4 E4 G4" [Am]="A3 C4 E4" [F]="F3 A3 C4" [G]="G3 B3 D4")
declare -A ARP=([C]="C4 E4 G4 C5 G4 E4 G4 E4" [Am]="A3 C4 E4 A4 E4 C4 E4 C4"
                [F]="F3 A3 C4 F4 C4 A3 C4 A3" [G]="G3 B3 D4 G4 D4 B3 D4 B3")
declare -A BASS=([C]="C3:3 C3:1 G2:2 C3:2" [Am]="A2:3 A2:1 E2:2 A2:2"
                 [F]="F2:3 F2:1 C3:2 F2:2" [G]="G2:3 G2:1 D3:2 G2:2")
MELODY="G4:2 C5:2 E5:3 D5:1  C5:2 A4:2 E5:4  F5:2 E5:2 D5:2 C5:2  D5:4 B4:2 G4:2
        G4:2 C5:2 E5:3 G5:1  A5:2 G5:2 E5:4  F5:2 A5:2 G5:2 F5:2  E5:2 D5:2 D5:4
        E5:1 G5:1 C6:2 B5:2 G5:2  A5:1 G5:1 E5:2 C5:2 E5:2  F5:1 E5:1 F5:2 A5:2 C6:2  B5:4 G5:2 R:2
        G4:2 C5:2 E5:3 D5:1  C5:2 A4:2 E5:4  F5:2 E5:2 D5:2 B4:2  D5:3 C5:1 B4:2 R:2"

# seq_voice OUT.wav GENERATOR "NOTE:LEN ..." : concatenate one segment per note
seq_voice() {
  local out=$1 gen=$2 spec=$3 k=0 item note len sec files=()
  for item in $spec; do
    note=${item%%:*}; len=${item##*:}
    sec=$(calc "$len*$E8")
    if [ "$note" = R ]; then syn "${out}_$k.wav" trim 0 "$sec"; else "$gen" "${out}_$k.wav" "$note" "$sec"; fi
    files+=("$T/${out}_$k.wav"); k=$((k+1))
  done
  sox -D "${files[@]}" "$T/$out"
}
g_mel() {
  syn "$1" synth "$3" pluck "$2" 0 0 60 synth "$3" sine mix "$2" gain -3 \
    fade t 0.01 "$3" "$(calc "$3-0.01")"
  syn "$1.tmp.wav" synth "$3" sine "$(semi "$2" 12)" gain -20 fade t 0.01 "$3" "$(calc "$3-0.01")"
  sox -D -m -v 0.5 "$T/$1" -v 0.5 "$T/$1.tmp.wav" "$T/$1.mix.wav"; mv "$T/$1.mix.wav" "$T/$1"
}
g_bass() { syn "$1" synth "$3" triangle "$2" synth "$3" sine mix "$2" fade h 0.01 "$3" 0.06 gain -4; }
g_arp()  { syn "$1" synth "$3" pluck "$2" 0 0 20 gain -10 lowpass 2500 fade q 0.002 "$3" 0.04; }

mel_spec="$MELODY"
bass_spec=""; arp_spec=""; pad_files=()
for b in $(seq 0 $((BARS-1))); do
  c=${CHORDS[$b]}
  bass_spec+=" ${BASS[$c]}"
  for n in ${ARP[$c]}; do arp_spec+=" $n:1"; done
  read -r n1 n2 n3 <<<"${PAD[$c]}"
  syn "pad$b.wav" synth 2 triangle "$n1" synth 2 triangle mix "$n2" synth 2 triangle mix "$n3" \
    gain -12 lowpass 1500 fade h 0.35 2 0.45
  pad_files+=("$T/pad$b.wav")
done
sox -D "${pad_files[@]}" "$T/m_pad.wav"
seq_voice m_mel.wav g_mel "$mel_spec"
seq_voice m_bass.wav g_bass "$bass_spec"
seq_voice m_arp.wav g_arp "$arp_spec"

# percussion: soft kick on beats 1 and 3, a light shaker on the off-beats
syn kick.wav synth 0.2 sine 120-45 fade q 0.002 0.2 0.18
sox -D "$T/kick.wav" "$T/kick_p.wav" pad 0 0.8
sox -D "$T/kick_p.wav" "$T/kick_1.wav" trim 0 1.0
syn shk.wav synth 0.03 whitenoise gain -10 highpass 6000 fade q 0.004 0.03 0.025
syn shk_r.wav trim 0 0.25
sox -D "$T/shk.wav" "$T/shk_p.wav" pad 0 0.22
sox -D "$T/shk_p.wav" "$T/shk_1.wav" trim 0 0.25
sox -D "$T/shk_r.wav" "$T/shk_1.wav" "$T/shk_beat.wav"          # one beat: rest, shaker
sox -D "$T/kick_1.wav" "$T/kick_2.wav" repeat $((BARS*2-1))      # 32 half-bars
sox -D "$T/shk_beat.wav" "$T/shk_all.wav" repeat $((BARS*4-1))   # 64 beats
# the drums swell in over the first bars so the tune eases in
sox -D "$T/kick_2.wav" "$T/m_kick.wav" fade t 6 0
sox -D "$T/shk_all.wav" "$T/m_shk.wav" fade t 7 0

sox -D -m -v 0.28 "$T/m_mel.wav" -v 0.22 "$T/m_bass.wav" -v 0.11 "$T/m_arp.wav" \
  -v 0.07 "$T/m_pad.wav" -v 0.17 "$T/m_kick.wav" -v 0.04 "$T/m_shk.wav" "$T/m_all.wav" trim 0 32
# light room reverb; the tail past the loop point is folded back onto the start
sox -D "$T/m_all.wav" "$T/m_rev.wav" gain -3 pad 0 3 reverb 25 50 70 40 0 -4
sox -D "$T/m_rev.wav" "$T/m_head.wav" trim 0 32
sox -D "$T/m_rev.wav" "$T/m_tail.wav" trim 32
sox -D "$T/m_tail.wav" "$T/m_tailp.wav" pad 0 29
sox -D -m -v 0.7 "$T/m_head.wav" -v 0.7 "$T/m_tailp.wav" "$T/m_loop.wav" trim 0 32
# resample three periods and keep the middle one, so the loop seam stays clean
sox -D "$T/m_loop.wav" "$T/m_loop.wav" "$T/m_loop.wav" -r "$LO" "$T/m_loop3.wav" gain -n -4
sox -D "$T/m_loop3.wav" "$T/m_final.wav" trim $((32*LO))s $((32*LO))s
ship_loop bg_music m_final.wav -11

# ---------------------------------------------------------------- sound table
# Order matters: the engine loop must be entry 17.
TABLE=(bg_music click carcrash victory car_horn train_horn timing money_counter
       pickup pickup_2 closedoor drop call cash countdown drop_2 spinning engine unlock)
LOOPS=" bg_music engine timing "
{
  printf '{"version":1,"sounds":[\n'
  last=$(( ${#TABLE[@]} - 1 ))
  for i in "${!TABLE[@]}"; do
    n=${TABLE[$i]}
    [ -f "$OUT/$n.ogg" ] || { echo "missing $n.ogg" >&2; exit 1; }
    loop=false; case "$LOOPS" in *" $n "*) loop=true ;; esac
    sep=,; [ "$i" -eq "$last" ] && sep=
    printf '  {"name":"%s","file":"sounds/%s.ogg","loop":%s}%s\n' "$n" "$n" "$loop" "$sep"
  done
  printf ']}\n'
} > "$OUT/sounds.json"
[ "${TABLE[17]}" = engine ] || { echo "engine must be entry 17" >&2; exit 1; }

du -cb "$OUT"/*.ogg | tail -1
