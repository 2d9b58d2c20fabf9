#!/usr/bin/env bash
# Sets up Stillpick on Debian 12: installs the missing packages, configures and builds.
#   ./setup.sh run         build only the program, quietly, and start it
#   ./setup.sh test        build warning-free, run every test and check the sources' format
#   ./setup.sh sanitize    build and run the tests under ThreadSanitizer and AddressSanitizer,
#                          then the fuzz targets for a bounded time (clang's libFuzzer)
#   ./setup.sh build       only build (the default)
set -euo pipefail
cd "$(dirname "$0")"

mode="${1:-build}"
build_dir="${STILLPICK_BUILD_DIR:-build}"
jobs="$(nproc)"

packages=(cmake ninja-build g++ pkg-config qt6-base-dev qt6-translations-l10n fonts-vlgothic
    qt6-l10n-tools qt6-tools-dev
    libopencv-core-dev libopencv-imgproc-dev
    libavformat-dev libavcodec-dev libavutil-dev libswscale-dev libavfilter-dev libgtest-dev libxkbcommon-dev ffmpeg locales
    desktop-file-utils appstream xvfb xauth openbox man-db binutils clang-format
    libexiv2-dev zlib1g-dev libimage-exiftool-perl dbus-daemon libturbojpeg0-dev libspng-dev
    libwebp-dev clang libclang-rt-dev libtiff-dev)

install_missing_packages() {
    local missing=()
    for package in "${packages[@]}"; do
        if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed"; then
            missing+=("$package")
        fi
    done
    if [ ${#missing[@]} -eq 0 ]; then
        return
    fi
    echo "Installing: ${missing[*]}"
    local sudo=()
    if [ "$(id -u)" -ne 0 ]; then
        sudo=(sudo)
    fi
    export DEBIAN_FRONTEND=noninteractive
    "${sudo[@]}" apt-get update -o DPkg::Lock::Timeout=600
    "${sudo[@]}" apt-get install -y --no-install-recommends -o DPkg::Lock::Timeout=600 "${missing[@]}"
}

configure_and_build() {
    local dir="$1"
    shift
    cmake -S . -B "$dir" -G Ninja "$@"
    cmake --build "$dir" -j "$jobs"
}

test_environment() {
    export QT_QPA_PLATFORM=offscreen
    export QTEST_FUNCTION_TIMEOUT=30000
    local runtime
    runtime="$(mktemp -d)"
    chmod 700 "$runtime"
    export XDG_RUNTIME_DIR="$runtime"
}

# Every tracked C++ file as clang-format (the repository's .clang-format) would leave it; fails
# with the list of those it would change.
check_format() {
    local files unformatted=()
    if git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
        mapfile -t files < <(git ls-files '*.cpp' '*.h')
    else
        mapfile -t files < <(find . -path ./build -prune -o \( -name '*.cpp' -o -name '*.h' \) -print)
    fi
    for file in "${files[@]}"; do
        if ! clang-format --dry-run --Werror "$file" >/dev/null 2>&1; then
            unformatted+=("$file")
        fi
    done
    if [ ${#unformatted[@]} -ne 0 ]; then
        echo "Not formatted as .clang-format says (run clang-format -i on them):" >&2
        printf '    %s\n' "${unformatted[@]}" >&2
        return 1
    fi
    echo "Every C++ file is formatted."
}

# ThreadSanitizer of GCC 12 cannot map its shadow memory when the kernel randomizes addresses
# with more bits than it knows; its programs then run with randomization off.
without_address_randomization() {
    if setarch "$(uname -m)" -R true 2>/dev/null; then
        setarch "$(uname -m)" -R "$@"
    else
        "$@"
    fi
}

# Runs a ctest command; a test that was skipped (a missing encoder, a mount not allowed) fails
# the run too, since here every test must run.
every_test_runs() {
    local log status=0
    log="$(mktemp)"
    "$@" 2>&1 | tee "$log" || status=$?
    if grep -q '(Skipped)$' "$log"; then
        echo "setup.sh: some tests were skipped (listed above); every test must run here" >&2
        status=1
    fi
    rm -f "$log"
    return "$status"
}

# Runs fuzz target $1 for $2 seconds from its seeds (made at build time) and the corpus it grew;
# a crash, a sanitizer's report, an input read for more than 30 s or beyond 2 GB fails the run,
# and the input is kept in build-fuzz/tests/fuzz/findings/ (to be kept in tests/fuzz/regressions).
run_fuzzer() {
    local name="$1" seconds="$2" dir=build-fuzz/tests/fuzz
    mkdir -p "$dir/corpus/$name" "$dir/findings"
    echo "Fuzzing $name for $seconds s"
    ASAN_OPTIONS="detect_leaks=0" UBSAN_OPTIONS="halt_on_error=1 print_stacktrace=1" \
        "$dir/${name}_fuzzer" -max_total_time="$seconds" -timeout=30 -rss_limit_mb=2048 \
        -detect_leaks=0 -print_final_stats=1 -artifact_prefix="$dir/findings/" \
        "$dir/corpus/$name" "$dir/seeds/${name}s"
}

install_missing_packages
case "$mode" in
    build)
        configure_and_build "$build_dir"
        ;;
    run)
        # Only the program, not the tests and benchmarks; the build's log is shown only when the
        # build fails.
        log="$(mktemp)"
        if ! { cmake -S . -B "$build_dir" -G Ninja && cmake --build "$build_dir" -j "$jobs" --target stillpick; } >"$log" 2>&1; then
            cat "$log" >&2
            rm -f "$log"
            echo "setup.sh: the build failed" >&2
            exit 1
        fi
        rm -f "$log"
        echo "Built $PWD/$build_dir/stillpick; starting it."
        exec "$build_dir/stillpick"
        ;;
    test)
        configure_and_build "$build_dir" -DSTILLPICK_WERROR=ON
        test_environment
        every_test_runs ctest --test-dir "$build_dir" --output-on-failure -j "$jobs"
        check_format
        ;;
    sanitize)
        test_environment
        # ThreadSanitizer on the test programs whose runs start a worker beside the UI thread
        # (label "threaded"); only those are built.
        cmake -S . -B build-tsan -G Ninja -DSTILLPICK_SANITIZE=thread -DSTILLPICK_BUILD_BENCH=OFF \
            -DCMAKE_BUILD_TYPE=RelWithDebInfo -DSTILLPICK_WERROR=ON
        cmake --build build-tsan -j "$jobs" --target stillpick_threaded_tests
        TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1 suppressions=$PWD/tools/tsan.supp" \
            every_test_runs without_address_randomization \
            ctest --test-dir build-tsan --output-on-failure -j "$jobs" -L '^threaded$'
        # AddressSanitizer with UndefinedBehaviorSanitizer on the whole suite.
        configure_and_build build-asan -DSTILLPICK_SANITIZE=address,undefined \
            -DSTILLPICK_BUILD_BENCH=OFF -DCMAKE_BUILD_TYPE=RelWithDebInfo -DSTILLPICK_WERROR=ON
        ASAN_OPTIONS="detect_leaks=0" UBSAN_OPTIONS="halt_on_error=1 print_stacktrace=1" \
            every_test_runs ctest --test-dir build-asan --output-on-failure -j "$jobs"
        # The fuzz targets, built by clang with libFuzzer under the same sanitizers.
        CC=clang CXX=clang++ cmake -S . -B build-fuzz -G Ninja -DSTILLPICK_FUZZ=ON \
            -DSTILLPICK_SANITIZE=address,undefined -DSTILLPICK_BUILD_BENCH=OFF \
            -DCMAKE_BUILD_TYPE=RelWithDebInfo
        cmake --build build-fuzz -j "$jobs" --target movie_fuzzer text_fuzzer
        run_fuzzer movie "${STILLPICK_FUZZ_SECONDS:-180}"
        run_fuzzer text 30
        ;;
    *)
        echo "usage: $0 [build|run|test|sanitize]" >&2
        exit 2
        ;;
esac
