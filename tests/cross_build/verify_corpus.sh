#!/bin/sh
# Builds the game alone, with another compiler or another optimisation, in a build
# directory of its own, then verifies every recorded game of the corpus with it: a
# replay recorded by the release build is the same game under any build.
#   verify_corpus.sh SOURCE BUILD_DIR DATA_DIR CXX BUILD_TYPE CXXFLAGS REPLAY...
set -u
source_dir=$1 build_dir=$2 data_dir=$3 cxx=$4 build_type=$5 cxx_flags=$6
shift 6
log=$build_dir.log
mkdir -p "$build_dir"
if ! cmake -S "$source_dir" -B "$build_dir" -DCMAKE_CXX_COMPILER="$cxx" -DCMAKE_BUILD_TYPE="$build_type" \
        -DCMAKE_CXX_FLAGS="$cxx_flags" -DQUEBRAPAU_TESTS=OFF >"$log" 2>&1 ||
    ! cmake --build "$build_dir" --target quebrapau -j2 >>"$log" 2>&1; then
    tail -n 40 "$log"
    echo "the game did not build with $cxx $build_type $cxx_flags"
    exit 1
fi
cd "$data_dir" || exit 1
failed=0
for replay in "$@"; do
    "$build_dir/quebrapau" --verify "$replay" || failed=$((failed + 1))
done
echo "$(($# - failed)) passed, $failed failed"
[ "$failed" -eq 0 ]
