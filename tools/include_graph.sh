#!/bin/sh
# tools/include_graph.sh — prints which folder includes which, one edge a line with the
# number of #include lines behind it: "shell -> level 12". Folders are the rooms of
# docs/architecture.md: platform/<part>, machine, level, tasks/<kind>, shell, ads, app under
# src/; tests/<...> and bench for the test and benchmark trees. Only quoted includes count.
# Run from anywhere: sh tools/include_graph.sh [--src-only] [--coarse]
#   --src-only  the source tree alone
#   --coarse    the engine as one room "platform" (its inner edges dropped)
cd "$(dirname "$0")/.." || exit 1
trees="src tests bench"
coarse=0
for arg in "$@"; do
    case $arg in
        --src-only) trees="src" ;;
        --coarse) coarse=1 ;;
        *) echo "usage: $0 [--src-only] [--coarse]" >&2; exit 2 ;;
    esac
done
# shellcheck disable=SC2086
grep -rHE '^[[:space:]]*#[[:space:]]*include[[:space:]]+"' $trees --include='*.h' --include='*.cpp' |
awk -v coarse="$coarse" '
function room(path,   n, p) {
    n = split(path, p, "/")
    if (p[1] == "src") {
        if (p[2] == "platform" && coarse) return "platform"
        if (p[2] == "platform" || p[2] == "tasks") return (n > 3) ? p[2] "/" p[3] : p[2]
        return (n > 2) ? p[2] : "src"
    }
    if (p[1] == "tests") {
        if (n <= 2) return "tests"
        if ((p[2] == "platform" || p[2] == "tasks") && n > 3) return "tests/" p[2] "/" p[3]
        return "tests/" p[2]
    }
    return p[1]
}
{
    file = $0; sub(/:.*/, "", file)
    inc = $0; sub(/^[^"]*"/, "", inc); sub(/".*/, "", inc)
    from = room(file)
    dir = file; sub(/\/[^\/]*$/, "", dir)
    # Resolve the include the way the compiler would: beside the file, then src/, then tests/.
    if ((getline line < (dir "/" inc)) >= 0) { close(dir "/" inc); target = dir "/" inc }
    else if ((getline line < ("src/" inc)) >= 0) { close("src/" inc); target = "src/" inc }
    else if ((getline line < ("tests/" inc)) >= 0) { close("tests/" inc); target = "tests/" inc }
    else next
    to = room(target)
    if (from != to) count[from " -> " to]++
}
END { for (e in count) print e, count[e] }' | sort
