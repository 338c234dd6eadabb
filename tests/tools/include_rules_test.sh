#!/bin/sh
# The include check on a tiny tree: it names a forbidden include by file and line and fails,
# passes the allowed ones, and passes the real source tree.
set -u
repo=$(cd "$(dirname "$0")/../.." && pwd)
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
mkdir -p "$tmp/tools" "$tmp/docs" "$tmp/src/platform/core" "$tmp/src/level" "$tmp/src/tasks/special" \
         "$tmp/src/tasks/earthworks" "$tmp/src/app"
cp "$repo/tools/include_graph.sh" "$tmp/tools/"
cp "$repo/docs/architecture.md" "$tmp/docs/"
fail() { echo "FAIL: $*"; exit 1; }

echo '#pragma once' > "$tmp/src/level/Outcome.h"
echo '#pragma once' > "$tmp/src/tasks/special/Drill.h"
printf '#pragma once\n#include "platform/core/Time.h"\n' > "$tmp/src/platform/core/Frame.h"
echo '#pragma once' > "$tmp/src/platform/core/Time.h"
printf '#include "level/Outcome.h"\n#include "platform/core/Time.h"\n' > "$tmp/src/tasks/earthworks/Dig.cpp"
printf '#include "tasks/special/Drill.h"\n#include "level/Outcome.h"\n' > "$tmp/src/app/Main.cpp"
out=$(sh "$tmp/tools/include_graph.sh" --check 2>&1) || fail "allowed includes refused: $out"

# Upwards from the engine, and sideways between the task rooms, on the line they are on.
printf '#pragma once\n\n#include "level/Outcome.h"\n' > "$tmp/src/platform/core/Time.h"
printf '#include "level/Outcome.h"\n#include "tasks/special/Drill.h"\n' > "$tmp/src/tasks/earthworks/Dig.cpp"
out=$(sh "$tmp/tools/include_graph.sh" --check 2>&1) && fail "forbidden includes passed"
echo "$out" | grep -q '^src/platform/core/Time.h:3: platform -> level' || fail "engine include not named: $out"
echo "$out" | grep -q '^src/tasks/earthworks/Dig.cpp:2: tasks/earthworks -> tasks/special' || fail "task include not named: $out"
[ "$(echo "$out" | wc -l)" -eq 2 ] || fail "more than the two forbidden includes named: $out"

# A table that lost its rows is a failure, not a pass.
printf '# no table\n' > "$tmp/docs/architecture.md"
out=$(sh "$tmp/tools/include_graph.sh" --check 2>&1) && fail "missing table passed"

out=$(sh "$repo/tools/include_graph.sh" --check 2>&1) || fail "the source tree breaks its include rules: $out"
echo "ok"
