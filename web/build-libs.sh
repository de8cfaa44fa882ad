#!/usr/bin/env bash
# Builds the static WebAssembly libraries the browser build links against, from Debian's own
# sources of the same versions the desktop build uses: SDL2, SDL2_image (its stb PNG loader),
# SDL2_mixer (WAV and its dr_mp3 decoder), SQLite, libplist, and for a name in any script
# FreeType, HarfBuzz and SDL2_ttf; each for size and without the parts the game never uses.
#
#   web/build-libs.sh        prints the folder that holds include/ and lib/, building it first
#                            when it is not in the cache yet
#
# The cache lives outside the checkout (TRAIN_GAME_WEB_CACHE, else
# ${XDG_CACHE_HOME:-$HOME/.cache}/train-game/web-libs), one folder per set of package versions,
# compiler version and this script, so a fresh clone reuses what an earlier build made. A lock
# keeps two builds from filling it at once; a build that dies leaves no half-made folder behind.
# Sources come only from the package archive, through apt with a source list of our own, made
# from the machine's Debian entries: the machine's apt set-up is left as it is.
set -euo pipefail

SCRIPT_DIR=$(cd "$(dirname "$0")" && pwd)
JOBS=${JOBS:-4}
CACHE_ROOT=${TRAIN_GAME_WEB_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/train-game/web-libs}

# The desktop's -dev packages say which source versions to build.
DEV_PACKAGES=(libsdl2-dev libsdl2-image-dev libsdl2-mixer-dev libsqlite3-dev libplist-dev
  libfreetype-dev libharfbuzz-dev libsdl2-ttf-dev)

say() { echo "web libraries: $*" >&2; }

source_versions() {
  local package
  for package in "${DEV_PACKAGES[@]}"; do
    dpkg-query -W -f='${source:Package}=${source:Version}\n' "$package"
  done
}

cache_key() {
  {
    source_versions
    emcc --version | head -n 1
    cat "$SCRIPT_DIR/build-libs.sh"
  } | sha256sum | cut -c1-16
}

# A deb-src list of our own: the machine's Debian archives, as source archives.
write_source_list() { # FILE
  local out=$1 sources
  : >"$out"
  for sources in /etc/apt/sources.list.d/*.sources; do
    [ -f "$sources" ] || continue
    grep -q "debian-archive-keyring" "$sources" || continue
    sed -e 's/^Types:.*/Types: deb-src/' "$sources" >>"$out"
    echo >>"$out"
  done
  if [ -f /etc/apt/sources.list ]; then
    sed -n -e 's/^deb \(.*debian.*\)$/deb-src \1/p' /etc/apt/sources.list >"$out.list"
  fi
  [ -s "$out" ] || [ -s "$out.list" ] || {
    say "no Debian archive found in /etc/apt to take sources from"
    exit 1
  }
}

fetch_sources() { # WORKDIR
  local work=$1
  mkdir -p "$work/apt/lists/partial" "$work/apt/cache/archives/partial" "$work/src"
  write_source_list "$work/apt/train-game.sources"
  local parts=/nonexistent
  if [ -s "$work/apt/train-game.sources.list" ]; then
    parts="$work/apt/parts"
    mkdir -p "$parts"
    mv "$work/apt/train-game.sources.list" "$parts/train-game.list"
  fi
  local apt_options=(-q -o "Dir::Etc::SourceList=$work/apt/train-game.sources"
    -o "Dir::Etc::SourceParts=$parts" -o "Dir::State::Lists=$work/apt/lists"
    -o "Dir::Cache=$work/apt/cache" -o "APT::Sandbox::User=root")
  say "reading the archive's source lists"
  apt-get "${apt_options[@]}" update >"$work/apt.log" 2>&1 || {
    cat "$work/apt.log" >&2
    exit 1
  }
  local wanted
  mapfile -t wanted < <(source_versions)
  say "fetching ${wanted[*]}"
  (cd "$work/src" && apt-get "${apt_options[@]}" source "${wanted[@]}") >>"$work/apt.log" 2>&1 || {
    cat "$work/apt.log" >&2
    exit 1
  }
}

source_dir() { # WORKDIR SOURCE-PACKAGE
  local found
  found=$(find "$1/src" -mindepth 1 -maxdepth 1 -type d -name "$2-[0-9]*" | head -n 1)
  [ -n "$found" ] || {
    say "source of $2 not unpacked"
    exit 1
  }
  echo "$found"
}

# Built for size like the game: a page's code comes over the line before it plays. The
# objects are LLVM bitcode, so the game's link optimises across them and drops what it never
# calls.
CFLAGS_WASM=(-Oz -flto)

build_sdl2() { # SRC PREFIX
  say "SDL2 (configure takes a few minutes)"
  # Only the window, its events, timers and sound: no joysticks, haptics, sensors, power or
  # the like, which the game never asks for.
  emcmake cmake -S "$1" -B "$1/build-wasm" -G Ninja -DCMAKE_BUILD_TYPE=MinSizeRel \
    -DCMAKE_C_FLAGS_MINSIZEREL="${CFLAGS_WASM[*]} -DNDEBUG" -DCMAKE_INSTALL_PREFIX="$2" \
    -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF -DSDL_THREADS=OFF -DSDL_STATIC_PIC=OFF \
    -DSDL_JOYSTICK=OFF -DSDL_HAPTIC=OFF -DSDL_HIDAPI=OFF -DSDL_SENSOR=OFF -DSDL_POWER=OFF \
    -DSDL_MISC=OFF >"$1/build-wasm.log" 2>&1 || {
    tail -n 40 "$1/build-wasm.log" >&2
    exit 1
  }
  cmake --build "$1/build-wasm" -j"$JOBS" >>"$1/build-wasm.log" 2>&1 &&
    cmake --install "$1/build-wasm" >>"$1/build-wasm.log" 2>&1 || {
    tail -n 40 "$1/build-wasm.log" >&2
    exit 1
  }
}

# Compiles C files into a static library; the small libraries need no configure step.
compile_library() { # NAME PREFIX FLAGS... -- FILES...
  local name=$1 prefix=$2
  shift 2
  local flags=()
  while [ "$1" != "--" ]; do
    flags+=("$1")
    shift
  done
  shift
  local objects=() file object
  local objdir="$prefix/obj/$name"
  mkdir -p "$objdir"
  for file in "$@"; do
    object="$objdir/$(basename "${file%.*}").o"
    emcc "${CFLAGS_WASM[@]}" "${flags[@]}" -c "$file" -o "$object" &
    objects+=("$object")
    while [ "$(jobs -rp | wc -l)" -ge "$JOBS" ]; do wait -n; done
  done
  local failed=0
  while [ "$(jobs -rp | wc -l)" -gt 0 ]; do wait -n || failed=1; done
  wait || failed=1
  [ $failed -eq 0 ] || {
    say "$name did not compile"
    exit 1
  }
  emar rcs "$prefix/lib/lib$name.a" "${objects[@]}"
  rm -rf "$objdir"
}

build_sdl2_image() { # SRC PREFIX
  say "SDL2_image"
  local files=()
  local file
  for file in "$1"/IMG*.c; do
    case "$file" in *IMG_WIC.c) continue ;; esac
    files+=("$file")
  done
  compile_library SDL2_image "$2" -I"$2/include/SDL2" -DLOAD_PNG -DUSE_STBIMAGE \
    -DSDL_IMAGE_SAVE_PNG=0 -- "${files[@]}"
  cp "$1/SDL_image.h" "$2/include/SDL2/"
}

build_sdl2_mixer() { # SRC PREFIX
  say "SDL2_mixer"
  local files=("$1"/src/*.c "$1"/src/codecs/*.c)
  compile_library SDL2_mixer "$2" -I"$2/include/SDL2" -I"$1/include" -I"$1/src" \
    -I"$1/src/codecs" -DMUSIC_WAV -DMUSIC_MP3_DRMP3 -- "${files[@]}"
  cp "$1/include/SDL_mixer.h" "$2/include/SDL2/"
}

build_sqlite() { # SRC PREFIX
  say "SQLite"
  # The single-file form is generated with the host's compiler and tclsh, then built for wasm.
  (cd "$1" && mkdir -p build-host && cd build-host && ../configure --disable-tcl >configure.log 2>&1 &&
    make sqlite3.c >make.log 2>&1) || {
    tail -n 40 "$1/build-host/"*.log >&2
    exit 1
  }
  # Without what the game's store never asks for: JSON, UTF-16, tracing, shared caches,
  # progress callbacks, the memory statistics.
  compile_library sqlite3 "$2" -DSQLITE_THREADSAFE=0 -DSQLITE_OMIT_LOAD_EXTENSION \
    -DSQLITE_OMIT_DEPRECATED -DSQLITE_OMIT_JSON -DSQLITE_OMIT_UTF16 -DSQLITE_OMIT_TRACE \
    -DSQLITE_OMIT_SHARED_CACHE -DSQLITE_OMIT_PROGRESS_CALLBACK -DSQLITE_OMIT_COMPLETE \
    -DSQLITE_OMIT_GET_TABLE -DSQLITE_OMIT_DECLTYPE -DSQLITE_DEFAULT_MEMSTATUS=0 \
    -- "$1/build-host/sqlite3.c"
  cp "$1/build-host/sqlite3.h" "$2/include/"
}

build_plist() { # SRC PREFIX
  say "libplist"
  compile_library plist-2.0 "$2" -I"$1/include" -I"$1/src" -I"$1/libcnary/include" \
    -DHAVE_MEMMEM -DHAVE_STRPTIME -DHAVE_LOCALTIME_R -DHAVE_GMTIME_R -DHAVE_TM_TM_GMTOFF \
    -DHAVE_TM_TM_ZONE -D_GNU_SOURCE -- "$1"/src/*.c "$1"/libcnary/*.c
  mkdir -p "$2/include/plist"
  cp "$1"/include/plist/plist.h "$2/include/plist/"
}

# FreeType with what the game's fonts need (TrueType outlines, smooth grey pixels, names of
# glyphs, gzip) and nothing else, so the page carries no other font formats' code.
build_freetype() { # SRC PREFIX
  say "FreeType"
  local headers="$2/include/freetype2"
  mkdir -p "$headers"
  cp -r "$1/include/." "$headers/"
  cat >"$headers/freetype/config/ftmodule.h" <<'MODULES'
FT_USE_MODULE( FT_Driver_ClassRec, tt_driver_class )
FT_USE_MODULE( FT_Module_Class, psnames_module_class )
FT_USE_MODULE( FT_Module_Class, sfnt_module_class )
FT_USE_MODULE( FT_Renderer_Class, ft_smooth_renderer_class )
MODULES
  # ftbase.c holds the core in one file; the others are the parts SDL2_ttf and HarfBuzz call.
  local base=() part
  for part in system init debug base bbox bitmap glyph mm stroke; do
    base+=("$1/src/base/ft$part.c")
  done
  compile_library freetype "$2" -I"$headers" -DFT2_BUILD_LIBRARY -- "${base[@]}" \
    "$1/src/truetype/truetype.c" "$1/src/sfnt/sfnt.c" "$1/src/smooth/smooth.c" \
    "$1/src/psnames/psnames.c" "$1/src/gzip/ftgzip.c"
}

# HarfBuzz from its one-file form, shaping on FreeType's faces. The small profile keeps the
# OpenType shaping every script needs and leaves out threads, colour and the rarely used.
build_harfbuzz() { # SRC PREFIX
  say "HarfBuzz (one large file, a minute or two)"
  compile_library harfbuzz "$2" -I"$2/include/freetype2" -DHAVE_FREETYPE=1 -DHB_TINY \
    -fno-exceptions -fno-rtti -fno-threadsafe-statics -- "$1/src/harfbuzz.cc"
  mkdir -p "$2/include/harfbuzz"
  cp "$1"/src/hb*.h "$2/include/harfbuzz/"
}

build_sdl2_ttf() { # SRC PREFIX
  say "SDL2_ttf"
  compile_library SDL2_ttf "$2" -I"$2/include/SDL2" -I"$2/include/freetype2" \
    -I"$2/include/harfbuzz" -DTTF_USE_HARFBUZZ=1 -- "$1/SDL_ttf.c"
  cp "$1/SDL_ttf.h" "$2/include/SDL2/"
}

build_all() { # WORKDIR PREFIX
  local work=$1 prefix=$2
  mkdir -p "$prefix/lib" "$prefix/include"
  fetch_sources "$work"
  build_sdl2 "$(source_dir "$work" libsdl2)" "$prefix"
  build_sdl2_image "$(source_dir "$work" libsdl2-image)" "$prefix"
  build_sdl2_mixer "$(source_dir "$work" libsdl2-mixer)" "$prefix"
  build_sqlite "$(source_dir "$work" sqlite3)" "$prefix"
  build_plist "$(source_dir "$work" libplist)" "$prefix"
  build_freetype "$(source_dir "$work" freetype)" "$prefix"
  build_harfbuzz "$(source_dir "$work" harfbuzz)" "$prefix"
  build_sdl2_ttf "$(source_dir "$work" libsdl2-ttf)" "$prefix"
  source_versions >"$prefix/versions.txt"
}

main() {
  command -v emcc >/dev/null || {
    say "emcc not found (Debian package emscripten)"
    exit 1
  }
  local key prefix
  key=$(cache_key)
  prefix="$CACHE_ROOT/$key"
  if [ -f "$prefix/complete" ]; then
    echo "$prefix"
    return
  fi
  mkdir -p "$CACHE_ROOT"
  exec 9>"$CACHE_ROOT/lock"
  flock -n 9 || {
    say "another build fills the cache; waiting for it"
    flock 9
  }
  # Another build may have filled it while we waited.
  if [ ! -f "$prefix/complete" ]; then
    WORK=$(mktemp -d "$CACHE_ROOT/building.XXXXXX")
    trap 'rm -rf "$WORK"' EXIT
    local started=$SECONDS
    rm -rf "$prefix"
    build_all "$WORK" "$WORK/prefix"
    touch "$WORK/prefix/complete"
    mv "$WORK/prefix" "$prefix"
    say "built in $((SECONDS - started)) s into $prefix"
  fi
  echo "$prefix"
}

main "$@"
