#!/usr/bin/env bash
# Builds tests/install/app against an installed orvik alone and runs it, in one of three ways:
#   find_package_shared      a shared library configured with tests off (which must configure no
#                            test and need neither GoogleTest nor Google Benchmark), installed,
#                            and the app built with find_package(orvik)
#   pkg_config_static        the static install, the app built by a plain Makefile from
#                            pkg-config's flags
#   static_in_shared_object  the static library linked into a shared object of the app's check,
#                            and the app linked with that shared object
# The static checks install BUILD_DIR itself (its programs must be installed too) when it built
# the static library, otherwise a static library configured and built here.
#   check_install.sh CHECK BUILD_DIR CXX_COMPILER BUILD_TYPE SANITIZE(ON|OFF) VERSION
set -euo pipefail
check=$1 build=$2 cxx=$3 type=$4 sanitize=$5 version=$6
here=$(cd "$(dirname "$0")" && pwd)
source_dir=$(cd "$here/../.." && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "check_install: $*" >&2; exit 1; }
major_minor=${version%.*}
# The SONAME of the interface these headers declare. A change of the interface (a virtual slot
# moved, a class grown) raises the version and this name with it, so that a program built on
# the earlier library fails to load instead of running on the wrong layout.
interface_soname=liborvik.so.0.2

# The library of a sanitizer build needs the sanitizer runtime in the program too.
san=()
[ "$sanitize" = ON ] && san=("-fsanitize=address,undefined")

# Configures, builds and installs the library alone (no program, no test) into PREFIX.
#   library_alone SHARED(ON|OFF) PREFIX
library_alone() {
  local lib=$work/lib-$1
  # Tests off must not even look for the test frameworks.
  cmake -S "$source_dir" -B "$lib" -DBUILD_SHARED_LIBS="$1" -DBUILD_TESTING=OFF \
    -DCMAKE_DISABLE_FIND_PACKAGE_GTest=ON -DCMAKE_DISABLE_FIND_PACKAGE_benchmark=ON \
    --no-warn-unused-cli -DCMAKE_CXX_COMPILER="$cxx" -DCMAKE_BUILD_TYPE="$type" \
    -DORVIK_SANITIZE="$sanitize" >/dev/null
  local tests
  tests=$(cd "$lib" && ctest -N | sed -n 's/^Total Tests: //p')
  [ "$tests" = 0 ] || fail "a build with BUILD_TESTING=OFF configured ${tests:-an unknown number of} tests"
  local jobs=$(($(nproc) / 2))
  cmake --build "$lib" -j "$((jobs > 0 ? jobs : 1))" --target orvik >/dev/null
  cmake --install "$lib" --prefix "$2" --component library >/dev/null
}

# Installs a static library into PREFIX: BUILD_DIR's whole install when it is static.
static_install() {
  if [ ! -f "$build/liborvik.a" ]; then
    library_alone OFF "$1"
    return
  fi
  cmake --install "$build" --prefix "$1" >/dev/null
  local program
  for program in "$build"/*/orvik_*; do
    [ -x "$program" ] || continue
    [ -x "$1/bin/$(basename "$program")" ] || fail "$(basename "$program") was not installed"
  done
}

# Finds the one installed file named NAME under PREFIX.
installed() {
  local found
  found=$(find "$1" -name "$2")
  [ -n "$found" ] || fail "$2 was not installed"
  [ "$(wc -l <<<"$found")" = 1 ] || fail "$2 was installed more than once"
  printf '%s\n' "$found"
}

needed() { readelf -d "$1" | sed -n 's/.*(NEEDED).*\[\(.*\)\]/\1/p'; }

# Points pkg-config at PREFIX alone and checks what orvik.pc says.
use_pkg_config() {
  command -v pkg-config >/dev/null || fail "pkg-config is not installed"
  local pc
  pc=$(installed "$1" orvik.pc)
  export PKG_CONFIG_PATH=${pc%/*}
  [ "$(pkg-config --modversion orvik)" = "$version" ] ||
    fail "orvik.pc gives version $(pkg-config --modversion orvik), not $version"
  grep -qw -- -lz <<<"$(pkg-config --static --libs orvik)" ||
    fail "pkg-config --static --libs orvik gives no -lz: $(pkg-config --static --libs orvik)"
  [ -z "$(find "$1" -name 'liborvik.so*')" ] || fail "a static install holds a shared library"
  installed "$1" liborvik.a >/dev/null
}

case $check in
  find_package_shared)
    library_alone ON "$work/prefix"
    so=$(installed "$work/prefix" "liborvik.so.$version")
    [ "$(readelf -d "$so" | sed -n 's/.*(SONAME).*\[\(.*\)\]/\1/p')" = "liborvik.so.$major_minor" ] ||
      fail "liborvik.so.$version has not the SONAME liborvik.so.$major_minor"
    [ "liborvik.so.$major_minor" = "$interface_soname" ] ||
      fail "the library's SONAME is liborvik.so.$major_minor, not $interface_soname of its interface"
    for name in "liborvik.so.$major_minor" liborvik.so; do
      link=$(installed "$work/prefix" "$name")
      [ "$(readlink -f "$link")" = "$(readlink -f "$so")" ] ||
        fail "$name is not a link to liborvik.so.$version"
    done
    [ -z "$(find "$work/prefix" -name liborvik.a)" ] || fail "a shared install holds liborvik.a"
    cmake -S "$here/app" -B "$work/app" -DCMAKE_PREFIX_PATH="$work/prefix" \
      -DCMAKE_CXX_COMPILER="$cxx" -DCMAKE_BUILD_TYPE="$type" \
      -DCMAKE_CXX_FLAGS="${san[*]}" -DCMAKE_EXE_LINKER_FLAGS="${san[*]}" >/dev/null
    cmake --build "$work/app" >/dev/null
    needed "$work/app/orvik_app" | grep -qx "liborvik.so.$major_minor" ||
      fail "orvik_app does not load liborvik.so.$major_minor"
    "$work/app/orvik_app"
    ;;
  pkg_config_static)
    static_install "$work/prefix"
    use_pkg_config "$work/prefix"
    mkdir "$work/app"
    cp "$here/app/Makefile" "$here/app/app.cpp" "$here/app/app_check.cpp" "$work/app"
    make -s -C "$work/app" CXX="$cxx" CXXFLAGS="${san[*]}" LDFLAGS="${san[*]}" >/dev/null
    "$work/app/orvik_app"
    ;;
  static_in_shared_object)
    static_install "$work/prefix"
    use_pkg_config "$work/prefix"
    mkdir "$work/app"
    # shellcheck disable=SC2046 # pkg-config's output is a list of flags.
    "$cxx" -std=c++17 -shared -fPIC ${san[@]+"${san[@]}"} $(pkg-config --cflags orvik) \
      "$here/app/app_check.cpp" -o "$work/app/liborvik_app_check.so" \
      $(pkg-config --static --libs orvik)
    ! needed "$work/app/liborvik_app_check.so" | grep -q liborvik ||
      fail "the shared object loads the library instead of holding it"
    "$cxx" -std=c++17 ${san[@]+"${san[@]}"} "$here/app/app.cpp" -o "$work/app/orvik_app" \
      -L"$work/app" -lorvik_app_check -Wl,-rpath,"$work/app"
    "$work/app/orvik_app"
    ;;
  *) fail "unknown check $check" ;;
esac
