#!/usr/bin/env bash
# Builds the game for the browser into build-web/site/ with Debian's Emscripten:
#   scripts/web.sh           install what is missing, build the libraries once, build the site
#   scripts/web.sh --serve   the same, then serve the site on http://127.0.0.1:8080/ (PORT=...)
#   scripts/web.sh --deps    only the libraries (build-web/deps/, or $FARELANE_WEB_DEPS_CACHE)
# The libraries come from Debian's source packages (apt-get source), built once into
# build-web/deps/prefix; the game is built from the same sources as the desktop program, with
# the browser's platform layer (src/engine/platform/web/, the frames in src/engine/loop/web/, web/).
# Exit status: 0 built, 2 bad arguments, 3 a package could not be had (archive or npm unreachable),
# 1 anything else (a library or the game failed to build).
set -euo pipefail
cd "$(dirname "$0")/.."
ROOT=$PWD
OUT=$ROOT/build-web
# The libraries are built once into build-web/deps, or into FARELANE_WEB_DEPS_CACHE when that
# names a folder kept between runs (a CI cache): a build that finds them there takes minutes less.
DEPS=${FARELANE_WEB_DEPS_CACHE:-$OUT/deps}
PREFIX=$DEPS/prefix
JOBS=${JOBS:-$(( $(nproc) < 8 ? $(nproc) : 8 ))}
SERVE=0
DEPS_ONLY=0
for arg in "$@"; do
  case "$arg" in
    --serve) SERVE=1 ;;
    --deps) DEPS_ONLY=1 ;;
    -h|--help) sed -n '2,8p' "$0" | sed 's/^# \{0,1\}//'; exit 0 ;;
    *) echo "web.sh: unknown argument $arg (see --help)" >&2; exit 2 ;;
  esac
done

say() { echo "web.sh: $*" >&2; }
SUDO=""
[ "$(id -u)" -ne 0 ] && SUDO=sudo

# --- packages -------------------------------------------------------------------------------
PACKAGES=(emscripten node-acorn dpkg-dev cmake make gcc tcl python3 fonts-dejavu-core
  nlohmann-json3-dev chromium)
# Node and npm: a machine may have its own Node already (with npm); otherwise Debian's.
command -v node >/dev/null || PACKAGES+=(nodejs)
command -v npm >/dev/null || PACKAGES+=(npm)
missing=()
for p in "${PACKAGES[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if ((${#missing[@]})); then
  say "installing ${missing[*]}"
  { $SUDO apt-get update -qq &&
    DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
  } || { say "cannot install ${missing[*]}"; exit 3; }
fi
# Emscripten's JavaScript optimiser needs acorn, which Debian keeps under /usr/share/nodejs.
export NODE_PATH=/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}

# --- source packages ------------------------------------------------------------------------
# apt-get source needs deb-src entries: one for every deb entry of Debian's archive that apt
# already uses (same address, suites, components and key), written once.
SRC_LIST=/etc/apt/sources.list.d/farelane-deb-src.sources
add_deb_src() {
  if [ -f "$SRC_LIST" ]; then return 0; fi
  if grep -rqsE '^(Types:.*deb-src|deb-src )' /etc/apt/sources.list /etc/apt/sources.list.d/ 2>/dev/null; then
    return 0  # the machine has source entries already
  fi
  local tmp
  tmp=$(mktemp)
  if [ -f /etc/apt/sources.list.d/debian.sources ]; then
    # deb822 stanzas: the same stanzas with Types: deb-src.
    sed -E 's/^Types:[[:space:]]*deb[[:space:]]*$/Types: deb-src/' \
      /etc/apt/sources.list.d/debian.sources >"$tmp"
  elif [ -f /etc/apt/sources.list ] && grep -qE '^deb ' /etc/apt/sources.list; then
    SRC_LIST=/etc/apt/sources.list.d/farelane-deb-src.list
    [ -f "$SRC_LIST" ] && { rm -f "$tmp"; return 0; }
    grep -E '^deb ' /etc/apt/sources.list | sed -E 's/^deb /deb-src /' >"$tmp"
  else
    rm -f "$tmp"
    say "no Debian deb entry found in /etc/apt: cannot add the source entries"
    return 1
  fi
  say "adding deb-src entries ($SRC_LIST)"
  $SUDO install -m 644 "$tmp" "$SRC_LIST"
  rm -f "$tmp"
  $SUDO apt-get update -qq || return 1
}

# name of the source package, and the folder prefix it unpacks to
SOURCES=(libsdl2 libsdl2-image libsdl2-mixer libsdl2-ttf freetype box2d sqlite3)
fetch_sources() {
  mkdir -p "$DEPS/src"
  local need=0 s
  for s in "${SOURCES[@]}"; do
    [ -f "$DEPS/src/.$s.fetched" ] || need=1
  done
  ((need)) || return 0
  add_deb_src || exit 3
  for s in "${SOURCES[@]}"; do
    [ -f "$DEPS/src/.$s.fetched" ] && continue
    say "fetching the source package $s"
    (cd "$DEPS/src" && apt-get source -qq "$s" >/dev/null 2>"$DEPS/src/$s.log") || {
      cat "$DEPS/src/$s.log" >&2; say "cannot fetch the source package $s"; exit 3; }
    touch "$DEPS/src/.$s.fetched"
  done
}

srcdir() {  # the unpacked folder of a source package: srcdir libsdl2 -> .../libsdl2-2.26.5+dfsg
  local d
  d=$(find "$DEPS/src" -maxdepth 1 -mindepth 1 -type d -name "$1-[0-9]*" | sort | tail -n1)
  [ -n "$d" ] || { say "the source of $1 is missing in $DEPS/src"; exit 1; }
  echo "$d"
}

# --- libraries ------------------------------------------------------------------------------
CMAKE_COMMON=(-DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$PREFIX"
  -DCMAKE_PREFIX_PATH="$PREFIX" -DCMAKE_FIND_ROOT_PATH="$PREFIX" -DBUILD_SHARED_LIBS=OFF
  -DCMAKE_C_FLAGS="-O2" -DCMAKE_CXX_FLAGS="-O2")

cmake_lib() {  # cmake_lib NAME SOURCE-DIR ARGS...
  local name=$1 src=$2
  shift 2
  [ -f "$DEPS/.$name.built" ] && return 0
  say "building $name"
  local b="$DEPS/build/$name"
  rm -rf "$b"
  emcmake cmake -S "$src" -B "$b" "${CMAKE_COMMON[@]}" "$@" >"$DEPS/$name.log" 2>&1 &&
    cmake --build "$b" -j"$JOBS" >>"$DEPS/$name.log" 2>&1 &&
    cmake --install "$b" >>"$DEPS/$name.log" 2>&1 || {
      tail -n 40 "$DEPS/$name.log" >&2; say "$name failed (log: $DEPS/$name.log)"; exit 1; }
  touch "$DEPS/.$name.built"
}

build_sqlite() {
  [ -f "$DEPS/.sqlite3.built" ] && return 0
  say "building sqlite3"
  local src b amalg
  src=$(srcdir sqlite3)
  b=$DEPS/build/sqlite3
  mkdir -p "$b"
  # Debian's source is SQLite's whole tree: its own makefile writes the one-file amalgamation
  # (with host tools and tclsh), which then compiles for the browser as it is.
  if [ ! -f "$b/sqlite3.c" ]; then
    (cd "$b" && "$src/configure" --disable-tcl >"$DEPS/sqlite3.log" 2>&1 &&
      make sqlite3.c >>"$DEPS/sqlite3.log" 2>&1) || {
        tail -n 30 "$DEPS/sqlite3.log" >&2; say "sqlite3's amalgamation failed"; exit 1; }
  fi
  amalg=$b/sqlite3.c
  mkdir -p "$PREFIX/lib" "$PREFIX/include" "$DEPS/build/sqlite3"
  # No write-ahead log in the browser: it needs shared memory, and the store's file is copied
  # whole to IndexedDB after each commit, so a plain rollback journal keeps that copy small.
  emcc -O2 -c "$amalg" -o "$b/sqlite3.o" \
    -DSQLITE_OMIT_WAL -DSQLITE_THREADSAFE=0 -DSQLITE_OMIT_LOAD_EXTENSION \
    -DSQLITE_DEFAULT_MEMSTATUS=0 >>"$DEPS/sqlite3.log" 2>&1 || {
      cat "$DEPS/sqlite3.log" >&2; exit 1; }
  emar rcs "$PREFIX/lib/libsqlite3.a" "$b/sqlite3.o"
  cp "$b/sqlite3.h" "$PREFIX/include/"
  touch "$DEPS/.sqlite3.built"
}

build_deps() {
  fetch_sources
  mkdir -p "$PREFIX/include"
  # The JSON library is headers only: Debian's copy, on the web include path alone.
  ln -sfn /usr/include/nlohmann "$PREFIX/include/nlohmann"
  build_sqlite
  cmake_lib box2d "$(srcdir box2d)" -DBOX2D_BUILD_UNIT_TESTS=OFF -DBOX2D_BUILD_TESTBED=OFF \
    -DBOX2D_BUILD_DOCS=OFF
  cmake_lib sdl2 "$(srcdir libsdl2)" -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF \
    -DSDL_THREADS=OFF
  cmake_lib freetype "$(srcdir freetype)" -DFT_DISABLE_ZLIB=ON -DFT_DISABLE_BZIP2=ON \
    -DFT_DISABLE_PNG=ON -DFT_DISABLE_HARFBUZZ=ON -DFT_DISABLE_BROTLI=ON
  cmake_lib sdl2_ttf "$(srcdir libsdl2-ttf)" -DSDL2TTF_VENDORED=OFF -DSDL2TTF_HARFBUZZ=OFF \
    -DSDL2TTF_SAMPLES=OFF -DSDL2_DIR="$PREFIX/lib/cmake/SDL2"
  cmake_lib sdl2_image "$(srcdir libsdl2-image)" -DSDL2IMAGE_VENDORED=OFF -DSDL2IMAGE_SAMPLES=OFF \
    -DSDL2IMAGE_DEPS_SHARED=OFF -DSDL2IMAGE_BACKEND_STB=ON -DSDL2IMAGE_PNG=ON -DSDL2IMAGE_SVG=ON \
    -DSDL2IMAGE_JPG=OFF -DSDL2IMAGE_TIF=OFF -DSDL2IMAGE_WEBP=OFF -DSDL2IMAGE_JXL=OFF \
    -DSDL2IMAGE_AVIF=OFF -DSDL2IMAGE_BMP=OFF -DSDL2IMAGE_GIF=OFF -DSDL2IMAGE_LBM=OFF \
    -DSDL2IMAGE_PCX=OFF -DSDL2IMAGE_PNM=OFF -DSDL2IMAGE_QOI=OFF -DSDL2IMAGE_TGA=OFF \
    -DSDL2IMAGE_XCF=OFF -DSDL2IMAGE_XPM=OFF -DSDL2IMAGE_XV=OFF -DSDL2_DIR="$PREFIX/lib/cmake/SDL2"
  cmake_lib sdl2_mixer "$(srcdir libsdl2-mixer)" -DSDL2MIXER_VENDORED=OFF -DSDL2MIXER_SAMPLES=OFF \
    -DSDL2MIXER_DEPS_SHARED=OFF -DSDL2MIXER_VORBIS=STB -DSDL2MIXER_FLAC=OFF -DSDL2MIXER_MOD=OFF \
    -DSDL2MIXER_MIDI=OFF -DSDL2MIXER_OPUS=OFF -DSDL2MIXER_MP3=OFF -DSDL2MIXER_WAVE=ON \
    -DSDL2MIXER_CMD=OFF -DSDL2_DIR="$PREFIX/lib/cmake/SDL2"
}

# --- the browser test's driver --------------------------------------------------------------
# puppeteer-core drives the installed Chromium (it downloads no browser of its own).
install_test_driver() {
  local npm_dir=$OUT/npm
  if [ -d "$npm_dir/node_modules/puppeteer-core" ] && cmp -s "$ROOT/web/test/package.json" "$npm_dir/package.json"; then
    return 0
  fi
  say "installing the browser test's driver (npm)"
  mkdir -p "$npm_dir"
  cp "$ROOT/web/test/package.json" "$npm_dir/package.json"
  (cd "$npm_dir" && PUPPETEER_SKIP_DOWNLOAD=1 npm install --no-audit --no-fund --loglevel=error >"$npm_dir/npm.log" 2>&1) || {
    cat "$npm_dir/npm.log" >&2; say "npm install failed: the browser test will be skipped"; return 0; }
}

# --- the game -------------------------------------------------------------------------------
build_game() {
  say "building the game"
  emcmake cmake -S "$ROOT" -B "$OUT/game" -DCMAKE_BUILD_TYPE=Release \
    -DFARELANE_WEB_DEPS="$PREFIX" -DFARELANE_TESTS=OFF -DFARELANE_BENCH=OFF >"$OUT/game.log" 2>&1 &&
    cmake --build "$OUT/game" -j"$JOBS" >>"$OUT/game.log" 2>&1 || {
      tail -n 60 "$OUT/game.log" >&2; say "the game failed to build (log: $OUT/game.log)"; exit 1; }
  # The page loads its content on demand: the whole check runs here, once, on the content the
  # data file holds, with the same program under Node.
  (cd "$OUT/game" && node --no-experimental-fetch farelane.js --check-content >"$OUT/check.log" 2>&1) || {
    cut -c1-400 "$OUT/check.log" | tail -n 40 >&2; say "the content check failed (log: $OUT/check.log)"; exit 1; }
  rm -rf "$OUT/site.new"
  mkdir -p "$OUT/site.new"
  cp "$OUT/game/farelane.js" "$OUT/game/farelane.wasm" "$OUT/game/farelane.data" "$OUT/site.new/"
  cp "$ROOT/web/index.html" "$ROOT/web/page.css" "$ROOT/web/page.js" "$OUT/site.new/"
  rm -rf "$OUT/site"
  mv "$OUT/site.new" "$OUT/site"
  say "site ready: $OUT/site ($(du -sh "$OUT/site" | cut -f1))"
}

mkdir -p "$OUT"
build_deps
((DEPS_ONLY)) && exit 0
build_game
install_test_driver
if ((SERVE)); then
  PORT=${PORT:-8080}
  say "serving $OUT/site on http://127.0.0.1:$PORT/ (Ctrl-C stops)"
  exec python3 "$ROOT/web/serve.py" --dir "$OUT/site" --port "$PORT"
fi
