#!/usr/bin/env bash
# Builds what the Windows program and its tests need from Debian's own source
# packages, with MinGW-w64:
#   windows-deps.sh [libraries]  libcurl (static, Schannel TLS), MariaDB
#                                Connector/C (the libmariadb folder of the mariadb
#                                source package, static, remote-I/O plugin off),
#                                GoogleTest
#   windows-deps.sh 7zip         the 7-Zip console 7za.exe (7zip source package),
#                                which the tests install as the suite's 7zG.exe
#   windows-deps.sh sodium       libsodium (static), which verifies the maker's
#                                signatures of a release
# Sources come from `apt-get source` through an apt configuration of this
# script's own (deb-src lines made from the machine's deb lines, its own state
# and cache folders); the machine's apt sources are never changed.
# Each result goes into a cache folder named after its source versions, the
# compiler version and its recipe, reused while they are the same; the two
# kinds are cached apart, so none is built again for another's sake. The
# last line printed is that folder. Run it with `nice`: it compiles for a few minutes.
set -euo pipefail
# Read whole before it runs: an edit during a build cannot derail it.
{
here=$(cd "$(dirname "$0")" && pwd)
toolchain="$here/../cmake/toolchains/mingw-w64-x86_64.cmake"
cache_root=${UPDATER_WINDOWS_DEPS_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/radovidadevoze-win64}
jobs=${JOBS:-2}
# Raise a recipe number when its build options below change, so that its cache
# is built anew.
case "${1:-libraries}" in
  libraries) packages=(curl mariadb googletest); recipe=1; kind="" ;;
  7zip) packages=(7zip); recipe=1; kind="7zip-" ;;
  sodium) packages=(libsodium); recipe=1; kind="sodium-" ;;
  *) echo "usage: $0 [libraries|7zip|sodium]" >&2; exit 2 ;;
esac

log() { echo "windows-deps: $*" >&2; }

# --- private apt configuration ------------------------------------------------
apt_dir="$cache_root/apt"
mkdir -p "$apt_dir/sources.list.d" "$apt_dir/lists/partial" "$apt_dir/archives/partial"
: > "$apt_dir/sources.list"
# deb822 files: every stanza of type deb also gets deb-src.
for f in /etc/apt/sources.list.d/*.sources; do
  [ -e "$f" ] || continue
  sed -E 's/^Types:.*\bdeb\b.*$/Types: deb-src/' "$f" > "$apt_dir/sources.list.d/$(basename "$f")"
done
# one-line files: each "deb" line becomes a "deb-src" line.
for f in /etc/apt/sources.list /etc/apt/sources.list.d/*.list; do
  [ -e "$f" ] || continue
  sed -n -E 's/^[[:space:]]*deb[[:space:]]/deb-src /p' "$f" >> "$apt_dir/sources.list"
done
apt_opts=(
  -o "Dir::Etc::SourceList=$apt_dir/sources.list"
  -o "Dir::Etc::SourceParts=$apt_dir/sources.list.d"
  -o "Dir::State::Lists=$apt_dir/lists"
  -o "Dir::Cache=$apt_dir/cache"
  -o "Dir::Cache::Archives=$apt_dir/archives"
  -o "Dir::Cache::pkgcache=" -o "Dir::Cache::srcpkgcache="
  -o "APT::Sandbox::User=root"
)
if [ -z "$(find "$apt_dir/lists" -maxdepth 1 -name '*Sources*' -mmin -1440 2>/dev/null | head -1)" ]; then
  log "reading the source package lists"
  apt-get "${apt_opts[@]}" -qq update >&2
fi

# --- sources: the newest version of each package the mirror serves ----------
# (a mirror may list a version whose files it does not hold yet, so older
# versions are tried in turn). Downloads are kept and reused.
src_dir="$cache_root/sources"
versions=""
for p in "${packages[@]}"; do
  chosen=""
  for v in $(apt-cache "${apt_opts[@]}" showsrc "$p" | sed -n 's/^Version: //p' | sort -rV); do
    d="$src_dir/$p/${v//:/_}"
    if [ ! -f "$d/.fetched" ]; then
      log "fetching $p $v"
      rm -rf "$d"; mkdir -p "$d"
      if ! (cd "$d" && apt-get "${apt_opts[@]}" -qq source --download-only "$p=$v" >&2); then
        log "$p $v cannot be fetched, trying an older version"
        rm -rf "$d"; continue
      fi
      touch "$d/.fetched"
    fi
    chosen=$v; break
  done
  [ -n "$chosen" ] || { log "no version of the source package $p can be fetched"; exit 1; }
  versions+="$p=$chosen;"
done
versions+="gcc=$(x86_64-w64-mingw32-g++-posix -dumpfullversion);recipe=$recipe"
key=$(printf '%s' "$versions" | sha256sum | cut -c1-16)
out="$cache_root/$kind$key"
if [ -f "$out/.complete" ]; then
  log "reusing $out"
  echo "$out"
  exit 0
fi

# --- unpack and build ---------------------------------------------------------
# Each library is marked when built, so a run cut short goes on where it stopped.
work="$cache_root/work-$kind$key"
rm -rf "$work"
mkdir -p "$work" "$out"
start=$(date +%s)
cd "$work"
for p in "${packages[@]}"; do
  v=${versions#*"$p="}; v=${v%%;*}
  dsc=$(ls "$src_dir/$p/${v//:/_}"/*.dsc)
  log "unpacking $(basename "$dsc")"
  dpkg-source -q -x "$dsc" "$work/$p" >&2
done

cmake_common=(-G Ninja -DCMAKE_BUILD_TYPE=Release -DCMAKE_TOOLCHAIN_FILE="$toolchain"
  -DCMAKE_INSTALL_PREFIX="$out" -DBUILD_SHARED_LIBS=OFF -DCMAKE_C_FLAGS=-w)

finish() {
  printf '%s\n' "$versions" | tr ';' '\n' > "$out/versions.txt"
  touch "$out/.complete"
  rm -rf "$work"
  log "all built in $(( $(date +%s) - start )) s into $out"
  echo "$out"
  exit 0
}

build() { # <name> <source folder> <cmake options...>
  local name=$1 src=$2; shift 2
  if [ -f "$out/.built-$name" ]; then log "$name already built"; return; fi
  local t=$(date +%s)
  log "building $name"
  cmake -S "$src" -B "$work/build-$name" "${cmake_common[@]}" "$@" > "$work/$name.log" 2>&1 \
    && cmake --build "$work/build-$name" -j "$jobs" >> "$work/$name.log" 2>&1 \
    && cmake --install "$work/build-$name" >> "$work/$name.log" 2>&1 \
    || { log "$name failed, see $work/$name.log"; tail -30 "$work/$name.log" >&2; exit 1; }
  touch "$out/.built-$name"
  log "$name built in $(( $(date +%s) - t )) s"
}

# 7-Zip's own makefile for MinGW; MSYSTEM picks its POSIX shell commands.
build_7zip() {
  if [ -f "$out/.built-7zip" ]; then log "7zip already built"; return; fi
  local t=$(date +%s) bundle="$work/7zip/CPP/7zip/Bundles/Alone"
  log "building 7zip"
  make -C "$bundle" -f ../../cmpl_gcc.mak -j "$jobs" IS_MINGW=1 MSYSTEM=MINGW64 \
    CROSS_COMPILE=x86_64-w64-mingw32- CC=x86_64-w64-mingw32-gcc-posix CXX=x86_64-w64-mingw32-g++-posix \
    RC=x86_64-w64-mingw32-windres DISABLE_RAR=1 > "$work/7zip.log" 2>&1 \
    || { log "7zip failed, see $work/7zip.log"; tail -30 "$work/7zip.log" >&2; exit 1; }
  mkdir -p "$out/bin"
  cp "$bundle/b/g/7za.exe" "$out/bin/7za.exe"
  touch "$out/.built-7zip"
  log "7zip built in $(( $(date +%s) - t )) s"
}

# libsodium's own configure script for a MinGW host, made first as Debian's
# build makes it (autoreconf). Without the stack protector, which would need
# MinGW's libssp beside every program.
build_sodium() {
  if [ -f "$out/.built-sodium" ]; then log "sodium already built"; return; fi
  local t=$(date +%s) src="$work/libsodium"
  log "building sodium"
  (cd "$src" && autoreconf -fi && ./configure --host=x86_64-w64-mingw32 --prefix="$out" --disable-shared --enable-static \
      --disable-ssp --disable-dependency-tracking CC=x86_64-w64-mingw32-gcc-posix \
      AR=x86_64-w64-mingw32-gcc-ar-posix RANLIB=x86_64-w64-mingw32-gcc-ranlib-posix CFLAGS="-O2 -w" \
    && make -j "$jobs" && make install) > "$work/sodium.log" 2>&1 \
    || { log "sodium failed, see $work/sodium.log"; tail -30 "$work/sodium.log" >&2; exit 1; }
  touch "$out/.built-sodium"
  log "sodium built in $(( $(date +%s) - t )) s"
}

if [ "$kind" = "7zip-" ]; then
  build_7zip
  finish
fi
if [ "$kind" = "sodium-" ]; then
  build_sodium
  finish
fi

build googletest "$work/googletest" -Dgtest_disable_pthreads=OFF -DINSTALL_GTEST=ON

build curl "$work/curl" \
  -DCURL_USE_SCHANNEL=ON -DCURL_USE_OPENSSL=OFF -DCURL_WINDOWS_SSPI=ON \
  -DCURL_DISABLE_LDAP=ON -DCURL_DISABLE_LDAPS=ON -DUSE_LIBIDN2=OFF -DUSE_WIN32_IDN=OFF \
  -DCURL_USE_LIBPSL=OFF -DUSE_NGHTTP2=OFF -DCURL_ZLIB=OFF -DCURL_BROTLI=OFF -DCURL_ZSTD=OFF \
  -DCURL_USE_LIBSSH2=OFF -DCURL_USE_LIBSSH=OFF -DCURL_USE_GSSAPI=OFF \
  -DBUILD_CURL_EXE=OFF -DBUILD_TESTING=OFF -DENABLE_MANUAL=OFF -DBUILD_LIBCURL_DOCS=OFF \
  -DCURL_STATIC_CRT=OFF -DCMAKE_USE_LIBSSH2=OFF

build mariadb-connector "$work/mariadb/libmariadb" \
  -DWITH_SSL=OFF -DWITH_CURL=OFF -DREMOTEIO_PLUGIN_TYPE=OFF -DCLIENT_PLUGIN_PVIO_SHMEM=STATIC \
  -DWITH_UNIT_TESTS=OFF -DWITH_EXTERNAL_ZLIB=OFF -DINSTALL_LIBDIR=lib -DINSTALL_INCLUDEDIR=include/mariadb

finish
}
