#!/usr/bin/env bash
# bench_printcpu beside an earlier report engine, on the same data: the
# engine of COMMIT (default 6780e90e, the previous release's, before texts
# were set by the engine) is exported into a temporary folder ($VT_BENCH_OLD_SRC,
# default /tmp/vt-printcpu-src-<commit>; no worktree is registered), this tree's bench_printcpu and its headers are copied in (with the
# font routine the straight reference needs where that engine has none), and
# both programs print the layouts of this tree with the same rows, taking
# turns TURNS times (default 2), VT_BENCH_ROUNDS rounds each (default 3).
# Builds go to $VT_BENCH_BUILD (this tree, default build-bench) and
# $VT_BENCH_OLD_BUILD (default /tmp/vt-printcpu-<commit>); the exported
# source is removed at the end.
#   bench/bench_printcpu_against.sh [COMMIT] [invoice lines] [statistics lines]
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
commit=${1:-6780e90e}
lines=("${@:2}")
turns=${TURNS:-2}
export VT_BENCH_ROUNDS=${VT_BENCH_ROUNDS:-3}
new_build=${VT_BENCH_BUILD:-$root/build-bench}
old_build=${VT_BENCH_OLD_BUILD:-/tmp/vt-printcpu-$commit}
# The same folder each time, so that a second run builds into the kept
# build folder (CMake refuses a build folder made from another source).
old_src=${VT_BENCH_OLD_SRC:-/tmp/vt-printcpu-src-$commit}
cleanup() { rm -rf "$old_src"; }
cleanup
trap cleanup EXIT
if [ -f "$old_build/CMakeCache.txt" ] && ! grep -qx "CMAKE_HOME_DIRECTORY:INTERNAL=$old_src" "$old_build/CMakeCache.txt"; then
  rm -rf "$old_build"
fi

mkdir -p "$old_src"
git -C "$root" archive "$commit" | tar -x -C "$old_src"
cp "$root"/bench/bench_printcpu.cpp "$root"/bench/BenchRounds.h "$root"/bench/BenchStraightPdf.h "$old_src"/bench/
if ! grep -q bench_printcpu "$old_src"/bench/CMakeLists.txt; then
  sed -i 's|^  vt_program(bench_report SOURCES bench_report.cpp DEPENDS vt_report)|&\n  vt_program(bench_printcpu SOURCES bench_printcpu.cpp DEPENDS vt_report)\n  target_compile_definitions(bench_printcpu PRIVATE VT_SOURCE_DIR="${PROJECT_SOURCE_DIR}")|' \
    "$old_src"/bench/CMakeLists.txt
fi
if [ ! -f "$old_src"/platform/report/TextSetting.h ]; then
  # The reference paints in the fonts this tree sets texts in.
  mkdir -p "$old_src"/bench/shim/platform/report
  cat >"$old_src"/bench/shim/platform/report/TextSetting.h <<'EOF'
#pragma once
#include "platform/report/Layout.h"
#include <QFont>
namespace vt::report {
inline QFont settingFont(const ControlFont &cf, double size)
{
    QFont f(cf.family);
    f.setPointSizeF(size);
    f.setBold(cf.bold);
    f.setItalic(cf.italic);
    f.setUnderline(cf.underline);
    f.setStrikeOut(cf.strikeOut);
    f.setStyleStrategy(QFont::PreferNoShaping);
    return f;
}
}
EOF
  sed -i 's|#include "platform/report/TextSetting.h"|#include "bench/shim/platform/report/TextSetting.h"|' "$old_src"/bench/bench_printcpu.cpp
fi

for side in "$root $new_build" "$old_src $old_build"; do
  set -- $side
  cmake -S "$1" -B "$2" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_UNITY_BUILD=ON -DVT_BENCH=ON >/dev/null
  cmake --build "$2" -j "${VT_JOBS:-3}" --target bench_printcpu >/dev/null
done

for turn in $(seq "$turns"); do
  for side in "this tree:$new_build" "engine of $commit:$old_build"; do
    echo "== ${side%%:*}, turn $turn"
    QT_QPA_PLATFORM=offscreen "${side#*:}"/bin/bench_printcpu "$root/designer/Print" "${lines[@]}"
  done
done
