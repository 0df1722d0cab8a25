#!/usr/bin/env bash
# Prepares a machine and a build tree for Torv. Idempotent: when everything is
# present it only checks and returns within a second or so.
#
#   tools/setup.sh [build-dir]      (default: build/ at the top of the tree)
#
# 1. installs the host packages the build needs (cross compiler, qemu, ecj,
#    ProGuard, GoogleTest sources, CMake, Ninja, FreeType and the Liberation
#    fonts the built-in fonts are rendered from, python3 and the locales
#    package whose charmaps the code-page tables are generated from) when a
#    command or file is missing;
# 2. downloads Debian's armel zlib, libpng and libjpeg packages into a private
#    apt state and unpacks them into <build-dir>/sysroot (no multi-architecture
#    install: the host's package database is never touched);
# 3. configures the CMake build for the ARM target when it is not configured.
set -euo pipefail

top=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=${1:-$top/build}
mkdir -p "$build"
build=$(cd "$build" && pwd)

log() { printf 'setup: %s\n' "$*" >&2; }

as_root() {
  if [ "$(id -u)" -eq 0 ]; then "$@"; else sudo "$@"; fi
}

# --- 1. host packages -------------------------------------------------------
# command-or-file:package
needs=(
  "arm-linux-gnueabi-gcc:gcc-arm-linux-gnueabi"
  "arm-linux-gnueabi-g++:g++-arm-linux-gnueabi"
  "qemu-arm:qemu-user"
  "ecj:ecj"
  "proguard:proguard"
  "cmake:cmake"
  "ninja:ninja-build"
  "javac:default-jdk-headless"
  "/usr/src/googletest/CMakeLists.txt:googletest"
  "/usr/share/java/junit4.jar:junit4"
  "dpkg-deb:dpkg"
  "g++:g++"
  "pkg-config:pkg-config"
  "/usr/include/freetype2/ft2build.h:libfreetype-dev"
  "/usr/include/gif_lib.h:libgif-dev"
  "/usr/share/fonts/truetype/liberation/LiberationSans-Regular.ttf:fonts-liberation"
  "python3:python3"
  "/usr/share/i18n/charmaps/BIG5-HKSCS.gz:locales"
)
missing=()
for entry in "${needs[@]}"; do
  what=${entry%%:*} pkg=${entry##*:}
  if [[ $what == /* ]]; then [ -e "$what" ] || missing+=("$pkg")
  else command -v "$what" >/dev/null 2>&1 || missing+=("$pkg"); fi
done
if [ ${#missing[@]} -gt 0 ]; then
  log "installing ${missing[*]}"
  as_root env DEBIAN_FRONTEND=noninteractive apt-get update -q >/dev/null
  as_root env DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends "${missing[@]}" >/dev/null
fi

# --- 2. target sysroot with the libraries of the runtime --------------------
target_packages=(zlib1g zlib1g-dev libpng16-16 libpng-dev libjpeg62-turbo libjpeg62-turbo-dev)
sysroot=$build/sysroot
stamp=$sysroot/.packages
if [ "$(cat "$stamp" 2>/dev/null)" != "${target_packages[*]}" ]; then
  log "fetching armel ${target_packages[*]}"
  apt_state=$build/apt-armel
  rm -rf "$sysroot" "$apt_state"
  mkdir -p "$apt_state/lists/partial" "$apt_state/cache/archives/partial" "$apt_state/debs" "$sysroot"
  apt_opts=(-q -o "Dir::State::Lists=$apt_state/lists" -o "Dir::Cache=$apt_state/cache"
            -o APT::Architecture=armel -o APT::Architectures::=armel -o APT::Sandbox::User=root)
  apt-get "${apt_opts[@]}" update >/dev/null
  (cd "$apt_state/debs" && apt-get "${apt_opts[@]}" download "${target_packages[@]}" >/dev/null)
  for deb in "$apt_state/debs"/*.deb; do dpkg-deb -x "$deb" "$sysroot"; done
  for lib in libz.a libpng16.a libjpeg.a; do
    [ -e "$sysroot/usr/lib/arm-linux-gnueabi/$lib" ] || { log "missing $lib in the sysroot"; exit 1; }
  done
  printf '%s' "${target_packages[*]}" > "$stamp"
fi

# --- 3. CMake configuration -------------------------------------------------
if [ ! -f "$build/build.ninja" ]; then
  log "configuring $build"
  cmake -S "$top" -B "$build" -G Ninja \
    -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCMAKE_TOOLCHAIN_FILE="$top/cmake/arm-linux-gnueabi.cmake" \
    -DTORV_SYSROOT="$sysroot" >/dev/null
fi
