#!/usr/bin/env bash
# Set-up, build, run and test in one place:
#   ./surtavel.sh run    installs what is missing, builds, starts the program
#   ./surtavel.sh test   installs what is missing, builds, checks the formatting, runs every test
#   ./surtavel.sh sim    builds and starts the indicator simulator (see README)
set -euo pipefail
cd "$(dirname "$0")"

PACKAGES=(cmake ninja-build g++ pkg-config ccache clang-format qt6-base-dev qt6-serialport-dev
          libsqlcipher-dev libgtest-dev libbenchmark-dev libgl-dev qt6-translations-l10n)
BUILD_DIR=${BUILD_DIR:-build}

install_missing() {
    local missing=()
    for p in "${PACKAGES[@]}"; do
        dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
    done
    [ ${#missing[@]} -eq 0 ] && return 0
    echo "Installing: ${missing[*]}"
    local sudo=""
    [ "$(id -u)" -ne 0 ] && sudo="sudo"
    $sudo apt-get update -qq
    DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
}

build() {
    cmake -S . -B "$BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
    cmake --build "$BUILD_DIR" --parallel "$(nproc)"
}

check_format() {
    local files
    files=$(git ls-files '*.cpp' '*.h' 2>/dev/null || find core mainwindow store pages tools tests bench -name '*.cpp' -o -name '*.h')
    [ -z "$files" ] && return 0
    # shellcheck disable=SC2086
    clang-format --dry-run -Werror $files
}

case "${1:-}" in
run)
    install_missing
    build
    exec "$BUILD_DIR/bin/surtavel"
    ;;
test)
    install_missing
    check_format
    build
    cd "$BUILD_DIR"
    ctest --output-on-failure --parallel "$(nproc)" --timeout 300
    ;;
sim)
    install_missing
    build
    shift
    exec "$BUILD_DIR/bin/surtavel-sim" "$@"
    ;;
*)
    echo "usage: $0 run|test|sim" >&2
    exit 2
    ;;
esac
