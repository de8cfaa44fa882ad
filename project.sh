#!/usr/bin/env bash
# Sets up a Debian machine for the game and plays it or runs its tests.
#   ./project.sh play [game options]   build and start the game
#   ./project.sh test                  build with sanitizers and run every test
# Both install what is missing first and can be run again at any time.
set -euo pipefail
cd "$(dirname "$0")"
JOBS=${JOBS:-$(nproc)} # parallel build and test jobs

PACKAGES=(
  build-essential cmake pkg-config clang-format git
  libsdl2-dev libsdl2-image-dev libsdl2-mixer-dev libplist-dev libsqlite3-dev
  libcairo2-dev fonts-dejavu-core espeak-ng lame
  libgtest-dev libgmock-dev libbenchmark-dev
  xvfb xauth
)

install_missing() {
  local missing=()
  for package in "${PACKAGES[@]}"; do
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

build() { # build DIR CMAKE-OPTIONS...
  local dir=$1
  shift
  cmake -S . -B "$dir" "$@" >/dev/null
  cmake --build "$dir" -j"$JOBS"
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
  build build/test -DCMAKE_BUILD_TYPE=Debug -DTRAIN_GAME_SANITIZE=ON -DTRAIN_GAME_BENCH=OFF
  ctest --test-dir build/test --output-on-failure -j"$JOBS" --timeout 600 -LE soak
  ;;
*)
  echo "usage: $0 play [game options] | test" >&2
  exit 2
  ;;
esac
