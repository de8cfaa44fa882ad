#!/usr/bin/env bash
# Sets up a Debian machine for the game and plays it or runs its tests.
#   ./project.sh play [game options]   build and start the game
#   ./project.sh test                  build with sanitizers and run every test, the
#                                      browser tests included
#   ./project.sh web [PORT]            build the game as a web page into build/web/ and
#                                      serve it on http://127.0.0.1:PORT/ (8080)
#   ./project.sh web-page DIR          build only the page, from the pack the native build in
#                                      DIR drew (the test run does this beside its native tests)
# Both install what is missing first and can be run again at any time.
set -euo pipefail
cd "$(dirname "$0")"
JOBS=${JOBS:-$(nproc)} # parallel build and test jobs

PACKAGES=(
  build-essential cmake pkg-config clang-format git
  libsdl2-dev libsdl2-image-dev libsdl2-mixer-dev libsdl2-ttf-dev libplist-dev libsqlite3-dev
  libdeflate-dev
  libcairo2-dev fonts-dejavu-core fonts-droid-fallback fonts-lohit-deva espeak-ng lame
  gettext
  libgtest-dev libgmock-dev libbenchmark-dev
  xvfb xauth
)
# The web build and its tests: the compiler, what web/build-libs.sh needs to unpack and
# build Debian's sources (and the -dev packages that name their versions), the lossless PNG
# optimiser for the page's art, the fonts and HarfBuzz's subsetter that trims them for the
# page, the browser the tests drive.
WEB_PACKAGES=(emscripten dpkg-dev tcl ninja-build python3 optipng chromium
  libsdl2-ttf-dev libfreetype-dev libharfbuzz-dev libharfbuzz-bin
  fonts-dejavu-core fonts-droid-fallback fonts-lohit-deva)

install_missing() { # [PACKAGES...] (default: the desktop's)
  local missing=() wanted=("$@")
  [ ${#wanted[@]} -gt 0 ] || wanted=("${PACKAGES[@]}")
  for package in "${wanted[@]}"; do
    dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed" ||
      missing+=("$package")
  done
  [ ${#missing[@]} -eq 0 ] && return
  echo "Installing: ${missing[*]}"
  local sudo=""
  [ "$(id -u)" -ne 0 ] && sudo="sudo"
  $sudo apt-get -o DPkg::Lock::Timeout=900 update -q
  $sudo env DEBIAN_FRONTEND=noninteractive apt-get -o DPkg::Lock::Timeout=900 install -y -q \
    --no-install-recommends \
    "${missing[@]}"
}

# Node.js and npm may come from Debian or be on the machine already in another form.
install_node() {
  command -v node >/dev/null && command -v npm >/dev/null && return
  install_missing nodejs npm
}

build() { # build DIR CMAKE-OPTIONS...
  local dir=$1
  shift
  cmake -S . -B "$dir" "$@" >/dev/null
  cmake --build "$dir" -j"$JOBS"
}

# The page in build/web/, from the libraries in the cache and the pack a native build drew.
web_build() { # NATIVE-BUILD-DIR (that drew the placeholder pack and the page's icons)
  install_missing "${WEB_PACKAGES[@]}"
  local libs
  libs=$(JOBS="$JOBS" web/build-libs.sh)
  # Emscripten's JavaScript optimiser finds its parser (acorn) only through NODE_PATH.
  export NODE_PATH=/usr/share/nodejs
  emcmake cmake -S . -B build/web-build -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DTRAIN_GAME_WEB_LIBS="$libs" -DTRAIN_GAME_WEB_NATIVE="$PWD/$1" \
    -DTRAIN_GAME_WEB_OUT="$PWD/build/web" >/dev/null
  cmake --build build/web-build -j"$JOBS"
}

# Steps of the test run that go on beside it, each in a process group of its own, so that a
# run that stops (a failed test, Ctrl-C) stops them and everything they started.
BACKGROUND=()
stop_background() {
  local group
  for group in "${BACKGROUND[@]}"; do kill -- "-$group" 2>/dev/null || true; done
}

# The browser tests: Debian's chromium through puppeteer-core, pinned by its lock file.
web_test() {
  install_node
  npm ci --prefix web/tests --no-audit --no-fund --loglevel=error
  # A browser that never answers fails its test after ten minutes instead of holding the run.
  (cd web/tests && node --test --test-concurrency=2 --test-timeout=600000 ./*.test.mjs)
}

case "${1:-}" in
play)
  shift
  install_missing
  build build/release -DCMAKE_BUILD_TYPE=Release -DTRAIN_GAME_TESTS=OFF -DTRAIN_GAME_BENCH=OFF
  if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
    echo "No display found, so the game cannot open its window."
    echo "Run it without one: build/release/app/train-game --headless 60 --screenshot frame.png"
    exit 1
  fi
  exec build/release/app/train-game "$@"
  ;;
test)
  install_missing
  install_missing "${WEB_PACKAGES[@]}"
  trap stop_background EXIT
  trap 'exit 130' INT TERM
  mkdir -p build
  # The page's libraries need nothing of the native build: a first run builds them meanwhile
  # (minutes); later runs find them in the cache.
  JOBS="$JOBS" setsid web/build-libs.sh >/dev/null 2>build/web-libs.log &
  BACKGROUND+=($!)
  build build/test -DCMAKE_BUILD_TYPE=Debug -DTRAIN_GAME_SANITIZE=ON -DTRAIN_GAME_BENCH=OFF
  # The page, from the pack just drawn, is built while the native tests run (its libraries'
  # lock makes it wait for them).
  echo "Building the page beside the native tests: build/web-libs.log, build/web-page.log"
  JOBS="$JOBS" setsid ./project.sh web-page build/test >build/web-page.log 2>&1 &
  page=$!
  BACKGROUND+=("$page")
  ctest --test-dir build/test --output-on-failure -j"$JOBS" --timeout 600 -LE soak
  if ! wait "$page"; then
    cat build/web-libs.log build/web-page.log >&2
    echo "The page did not build (above: build/web-libs.log, build/web-page.log)" >&2
    exit 1
  fi
  tail -n 12 build/web-page.log
  web_test
  ;;
web-page)
  [ -d "${2:-}" ] || {
    echo "usage: $0 web-page NATIVE-BUILD-DIR" >&2
    exit 2
  }
  web_build "$2"
  ;;
web)
  port=${2:-8080}
  install_missing
  install_node
  cmake -S . -B build/release -DCMAKE_BUILD_TYPE=Release -DTRAIN_GAME_TESTS=OFF \
    -DTRAIN_GAME_BENCH=OFF >/dev/null
  cmake --build build/release -j"$JOBS" --target asset_pack web_icons train-game
  web_build build/release
  exec node web/serve.mjs build/web "$port"
  ;;
*)
  echo "usage: $0 play [game options] | test | web [PORT] | web-page DIR" >&2
  exit 2
  ;;
esac
