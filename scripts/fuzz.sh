#!/usr/bin/env bash
# Runs one fuzz target with libFuzzer for a given time.
# Usage: scripts/fuzz.sh TARGET SECONDS [libFuzzer options...]
#   TARGET: fuzz_dxf_import, fuzz_project_load or fuzz_template
# Builds with clang, AddressSanitizer and UndefinedBehaviorSanitizer in
# build-fuzz/, keeps the inputs it finds worth keeping in
# build-fuzz/fuzz-corpus/TARGET and writes a failing input to
# build-fuzz/fuzz-findings/.
set -euo pipefail
cd "$(dirname "$0")/.."

if (( $# < 2 )); then
    echo "usage: $0 TARGET SECONDS [libFuzzer options...]" >&2
    exit 2
fi
target=$1
seconds=$2
shift 2
case "$target" in
    fuzz_dxf_import) dict=dxf.dict ;;
    fuzz_project_load) dict=project.dict ;;
    fuzz_template) dict=template.dict ;;
    *) echo "unknown fuzz target $target" >&2; exit 2 ;;
esac

scripts/install-deps.sh --tests
# clang and its runtime with libFuzzer.
need=()
command -v clang++ >/dev/null || need+=(clang)
clang_fuzzer=$(clang++ -print-file-name=libclang_rt.fuzzer-x86_64.a 2>/dev/null || true)
[[ -f "$clang_fuzzer" ]] || need+=(libclang-rt-14-dev)
if (( ${#need[@]} )); then
    SUDO=""
    if [[ $(id -u) -ne 0 ]]; then SUDO="sudo"; fi
    export DEBIAN_FRONTEND=noninteractive
    # Wait for another install that holds the package lock.
    $SUDO apt-get -o DPkg::Lock::Timeout=600 update -q
    $SUDO apt-get -o DPkg::Lock::Timeout=600 install -y -q --no-install-recommends "${need[@]}"
fi

build=build-fuzz
# Coverage for the whole core, not only the targets' own files.
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DDXFVANTOR_SANITIZE=ON \
      -DDXFVANTOR_BUILD_BENCH=OFF -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
      -DCMAKE_CXX_FLAGS="-fsanitize=fuzzer-no-link" >/dev/null
cmake --build "$build" -j "$(nproc)" --target "$target" make_project_corpus

corpus="$build/fuzz-corpus/$target"
findings="$build/fuzz-findings"
mkdir -p "$corpus" "$findings"
seeds=()
case "$target" in
    fuzz_dxf_import)
        seeds+=(tests/fuzz/corpus/dxf)
        [[ -d ../shared/dxf-samples ]] && seeds+=(../shared/dxf-samples) ;;
    fuzz_project_load)
        seeds+=(tests/fuzz/corpus/project "$build/tests/fuzz/corpus/project")
        drawings=(tests/fuzz/corpus/dxf)
        [[ -d ../shared/dxf-samples ]] && drawings+=(../shared/dxf-samples)
        "$build/tests/fuzz/make_project_corpus" "$build/tests/fuzz/corpus/project" "${drawings[@]}" ;;
    fuzz_template)
        seeds+=(tests/fuzz/corpus/template "$build/tests/fuzz/corpus/template") ;;
esac

export ASAN_OPTIONS="detect_leaks=1:halt_on_error=1"
export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1"
export LSAN_OPTIONS="suppressions=$PWD/tests/support/lsan.supp:print_suppressions=0"
exec "$build/tests/fuzz/$target" -max_total_time="$seconds" -dict="tests/fuzz/$dict" \
     -artifact_prefix="$findings/$target-" -max_len=65536 -timeout=20 -rss_limit_mb=4096 \
     "$@" "$corpus" "${seeds[@]}"
