#!/usr/bin/env bash
# Installs what is missing, builds from a clean tree and runs every test:
# the normal build and its Debian package, then the same tests under
# AddressSanitizer and UndefinedBehaviorSanitizer, then the short fuzzing runs.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh

jobs=$(nproc)
run_tests() {
  local dir=$1
  ctest --test-dir "$dir" --output-on-failure -j "$jobs" --timeout 300
}

rm -rf build build-sanitize build-fuzz
scripts/build.sh build -DVEZOVODA_WERROR=ON
run_tests build
scripts/package.sh build

scripts/build.sh build-sanitize -DVEZOVODA_WERROR=ON -DVEZOVODA_SANITIZE=ON
ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1 run_tests build-sanitize

if [ -f fuzz/CMakeLists.txt ]; then
  CXX=clang++ scripts/build.sh build-fuzz -DVEZOVODA_FUZZ=ON -DVEZOVODA_TESTS=OFF
  fuzz/run.sh build-fuzz 20
fi
echo "all tests passed"
