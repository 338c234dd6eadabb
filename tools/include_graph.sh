#!/bin/sh
# tools/include_graph.sh — prints which folder includes which, one edge a line with the
# number of #include lines behind it: "shell -> level 12". Folders are the rooms of
# docs/architecture.md: platform/<part>, machine, level, tasks/<kind>, shell, ads, app under
# src/; tests/<...> and bench for the test and benchmark trees. Only quoted includes count.
# Run from anywhere: sh tools/include_graph.sh [--src-only] [--coarse] [--check]
#   --src-only  the source tree alone
#   --coarse    the engine as one room "platform" (its inner edges dropped)
#   --check     prints nothing but each include of src/ that its room may not make, as
#               "file:line: room -> room (may include: ...)", and exits 1 when there is one.
#               The rooms and what each may include are read from the room table of
#               docs/architecture.md, the one place they are written.
cd "$(dirname "$0")/.." || exit 1
trees="src tests bench"
coarse=0
check=0
for arg in "$@"; do
    case $arg in
        --src-only) trees="src" ;;
        --coarse) coarse=1 ;;
        --check) check=1 ;;
        *) echo "usage: $0 [--src-only] [--coarse] [--check]" >&2; exit 2 ;;
    esac
done
table=docs/architecture.md
if [ "$check" = 1 ]; then
    trees="src"
    coarse=1
fi
# shellcheck disable=SC2086
grep -rnHE '^[[:space:]]*#[[:space:]]*include[[:space:]]+"' $trees --include='*.h' --include='*.cpp' |
awk -v coarse="$coarse" -v check="$check" -v table="$table" '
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
# The room table: a row "| `src/<room>/` | holds | may include |". The last cell names the
# rooms allowed, "everything", or anything else in words (libraries, "never game code").
function readTable(   line, cells, n, r, words, k, w) {
    while ((getline line < table) > 0) {
        if (line !~ /^\| *`src\/[^`]*` *\|/) continue
        n = split(line, cells, "|")
        r = cells[2]; gsub(/[ `]/, "", r); sub(/^src\//, "", r); sub(/\/$/, "", r)
        rooms[r] = 1
        allowedText[r] = cells[n - 1]; gsub(/^ +| +$/, "", allowedText[r])
        order[++roomCount] = r
    }
    close(table)
    if (roomCount == 0) { print table ": no room table found"; exit }
    for (k = 1; k <= roomCount; ++k) {
        r = order[k]
        allowed[r, r] = 1
        if (allowedText[r] ~ /everything/) everything[r] = 1
        n = split(allowedText[r], words, /[^a-z\/]+/)
        for (w = 1; w <= n; ++w) {
            sub(/\/$/, "", words[w])
            if (words[w] in rooms) allowed[r, words[w]] = 1
        }
    }
}
BEGIN { if (check) readTable() }
{
    file = $0; sub(/:.*/, "", file)
    lineNo = $0; sub(/^[^:]*:/, "", lineNo); sub(/:.*/, "", lineNo)
    inc = $0; sub(/^[^"]*"/, "", inc); sub(/".*/, "", inc)
    from = room(file)
    dir = file; sub(/\/[^\/]*$/, "", dir)
    # Resolve the include the way the compiler would: beside the file, then src/, then tests/.
    if ((getline line < (dir "/" inc)) >= 0) { close(dir "/" inc); target = dir "/" inc }
    else if ((getline line < ("src/" inc)) >= 0) { close("src/" inc); target = "src/" inc }
    else if ((getline line < ("tests/" inc)) >= 0) { close("tests/" inc); target = "tests/" inc }
    else next
    to = room(target)
    if (check) {
        if (!(from in rooms)) { printf "%s:%s: in no room of %s\n", file, lineNo, table; next }
        if (!(from in everything) && !((from, to) in allowed)) {
            printf "%s:%s: %s -> %s (may include: %s)\n", file, lineNo, from, to, allowedText[from]
        }
        next
    }
    if (from != to) count[from " -> " to]++
}
END { if (!check) for (e in count) print e, count[e] }' | if [ "$check" = 1 ]; then
    # The exit status of awk is lost in the pipe: any line printed is a failure.
    awk '{ print } END { exit NR > 0 }'
else
    sort
fi
