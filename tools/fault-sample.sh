#!/usr/bin/env bash
# Puts small faults into a scratch copy of the game one at a time, rebuilds, runs the tests and
# tells which faults the tests catch. Too slow for CI: run it by hand before closing work that
# changes behaviour. Needs only bash, git, cmake, ninja and coreutils.
#
#   tools/fault-sample.sh [--work DIR] [--list FILE] [--only ID[,ID...]] [--timeout S] [--prepare | --check]
#
# --work DIR   scratch clone and build (default /tmp/tarvolin-faults); kept between runs so
#              each run rebuilds only what changed
# --list FILE  faults to try (default tools/faults.txt)
# --only IDS   try only these faults
# --timeout S  longest test run per fault in seconds (default 900)
# --prepare    clone, build and run the clean suite only
# --check      only check that every fault's text is found once in the repository
#
# The scratch clone follows the repository's committed HEAD; uncommitted changes are not sampled.
set -uo pipefail

repo=$(git -C "$(dirname "$0")/.." rev-parse --show-toplevel) || exit 2
work=/tmp/tarvolin-faults
list=$repo/tools/faults.txt
only=
suite_timeout=900
prepare_only=0
check_only=0
jobs=4

while (($#)); do
    case $1 in
        --work) work=$2; shift 2 ;;
        --list) list=$2; shift 2 ;;
        --only) only=,$2,; shift 2 ;;
        --timeout) suite_timeout=$2; shift 2 ;;
        --prepare) prepare_only=1; shift ;;
        --check) check_only=1; shift ;;
        -h|--help) sed -n '2,16p' "$0" | sed 's/^# \{0,1\}//'; exit 0 ;;
        *) echo "fault-sample: unknown option $1" >&2; exit 2 ;;
    esac
done
[[ -f $list ]] || { echo "fault-sample: no fault list $list" >&2; exit 2; }
case $work in "$repo"|"$repo"/*) echo "fault-sample: --work must be outside the repository" >&2; exit 2 ;; esac

src=$work/src
build=$src/build/default
logs=$work/logs
mkdir -p "$work" "$logs"

# --- the fault list: blocks of "key: value" lines separated by blank lines; "#" starts a
# comment line. Keys: id, file, find, replace, player; "find+" and "replace+" add a line.
ids=() files=() finds=() replaces=() players=()
flush_entry() {
    [[ -n $e_id$e_file$e_find ]] || return 0
    if [[ -z $e_id || -z $e_file || -z $e_find ]]; then
        echo "fault-sample: $list: an entry before line $lineno lacks id, file or find" >&2
        exit 2
    fi
    ids+=("$e_id") files+=("$e_file") finds+=("$e_find") replaces+=("$e_replace") players+=("$e_player")
    e_id= e_file= e_find= e_replace= e_player=
}
e_id= e_file= e_find= e_replace= e_player= lineno=0
while IFS= read -r line || [[ -n $line ]]; do
    ((++lineno))
    [[ $line == \#* ]] && continue
    if [[ -z ${line//[[:space:]]/} ]]; then flush_entry; continue; fi
    key=${line%%:*} value=${line#*:}
    value=${value# }
    case $key in
        id) e_id=$value ;;
        file) e_file=$value ;;
        find) e_find=$value ;;
        find+) e_find+=$'\n'$value ;;
        replace) e_replace=$value ;;
        replace+) e_replace+=$'\n'$value ;;
        player) e_player=$value ;;
        *) echo "fault-sample: $list:$lineno: unknown key '$key'" >&2; exit 2 ;;
    esac
done <"$list"
flush_entry

# Where the text of fault i is: "once", "missing" or "twice" in the file under $2.
find_state() {
    local path=$2/${files[$1]} text
    [[ -f $path ]] || { echo missing; return; }
    IFS= read -r -d "" text <"$path"
    local rest=${text#*"${finds[$1]}"}
    if [[ $rest == "$text" ]]; then echo missing
    elif [[ $rest == *"${finds[$1]}"* ]]; then echo twice
    else echo once; fi
}
if ((check_only)); then
    bad=0
    for ((i = 0; i < ${#ids[@]}; i++)); do
        state=$(find_state "$i" "$repo")
        [[ $state == once ]] || { echo "${ids[i]}: text $state in ${files[i]}"; bad=1; }
    done
    echo "fault-sample: ${#ids[@]} faults checked"
    exit $bad
fi

# --- scratch clone at the repository's HEAD, and its build.
if [[ -n $(git -C "$repo" status --porcelain --untracked-files=no) ]]; then
    echo "fault-sample: note: uncommitted changes in $repo are not sampled" >&2
fi
if [[ ! -d $src/.git ]]; then
    git clone -q "$repo" "$src" || exit 2
fi
git -C "$src" fetch -q "$repo" HEAD && git -C "$src" checkout -q -f --detach FETCH_HEAD && git -C "$src" clean -qfd ||
    exit 2
echo "fault-sample: sampling $(git -C "$src" log -1 --format='%h %s')"

launcher=()
if command -v ccache >/dev/null; then
    launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache)
fi
if [[ ! -f $build/build.ninja ]]; then
    (cd "$src" && cmake --preset default "${launcher[@]}" >"$logs/configure.log" 2>&1) ||
        { echo "fault-sample: configure failed, see $logs/configure.log" >&2; exit 2; }
fi

build_tests() { cmake --build "$build" -j"$jobs" --target tarvolin_tests >"$1" 2>&1; }
run_suite() {
    timeout "$suite_timeout" ctest --test-dir "$build" -j"$jobs" --stop-on-failure --output-on-failure >"$1" 2>&1
}
first_failure() { sed -n '/tests FAILED:/{n;p;q}' "$1" | sed 's/^[[:space:]]*[0-9]* - //; s/ (.*//'; }

echo "fault-sample: building the clean game"
build_tests "$logs/clean-build.log" || { echo "fault-sample: the clean game does not build, see $logs/clean-build.log" >&2; exit 1; }
echo "fault-sample: running the clean suite"
start=$SECONDS
run_suite "$logs/clean-tests.log" ||
    { echo "fault-sample: the clean suite fails ($(first_failure "$logs/clean-tests.log")), see $logs/clean-tests.log" >&2; exit 1; }
echo "fault-sample: clean suite passes in $((SECONDS - start)) s"
((prepare_only)) && exit 0

for wanted in ${only//,/ }; do
    [[ " ${ids[*]} " == *" $wanted "* ]] || echo "fault-sample: note: no fault '$wanted' in $list" >&2
done

# --- one fault at a time.
folder_of() { local d=${1#src/}; d=${d%/*}; echo "$d"; }
declare -A caught missed notfound nocompile
folders=()
results=$work/results.tsv
printf 'id\tfolder\tresult\tdetail\tplayer\n' >"$results"
total=${#ids[@]}
for ((i = 0; i < total; i++)); do
    id=${ids[i]} file=${files[i]}
    [[ -n $only && $only != *,"$id",* ]] && continue
    folder=$(folder_of "$file")
    [[ " ${folders[*]} " == *" $folder "* ]] || folders+=("$folder")
    result= detail=
    path=$src/$file
    state=$(find_state "$i" "$src")
    if [[ $state != once ]]; then
        result=not-found detail="text $state in $file"
    else
        IFS= read -r -d '' original <"$path"
        printf '%s' "${original/"${finds[i]}"/"${replaces[i]}"}" >"$path"
        if ! build_tests "$logs/$id-build.log"; then
            result=no-compile detail="see $logs/$id-build.log"
        elif run_suite "$logs/$id-tests.log"; then
            result=missed
        else
            rc=$?
            result=caught
            if ((rc == 124)); then detail="suite timed out"; else detail=$(first_failure "$logs/$id-tests.log"); fi
        fi
        printf '%s' "$original" >"$path"  # restored: the next build stays incremental
    fi
    case $result in
        caught) caught[$folder]=$((${caught[$folder]:-0} + 1)) ;;
        missed) missed[$folder]=$((${missed[$folder]:-0} + 1)) ;;
        not-found) notfound[$folder]=$((${notfound[$folder]:-0} + 1)) ;;
        no-compile) nocompile[$folder]=$((${nocompile[$folder]:-0} + 1)) ;;
    esac
    printf '[%2d/%d] %-10s %-22s %s  %s\n' $((i + 1)) "$total" "$result" "$folder" "$id" "$detail"
    printf '%s\t%s\t%s\t%s\t%s\n' "$id" "$folder" "$result" "$detail" "${players[i]}" >>"$results"
done
# Leave the scratch build matching the clean code.
build_tests "$logs/clean-build.log" || true

echo
printf '%-22s %7s %7s %10s %11s\n' folder caught missed not-found no-compile
tc=0 tm=0 tn=0 tx=0
for f in "${folders[@]}"; do
    c=${caught[$f]:-0} m=${missed[$f]:-0} n=${notfound[$f]:-0} x=${nocompile[$f]:-0}
    printf '%-22s %7d %7d %10d %11d\n' "$f" "$c" "$m" "$n" "$x"
    ((tc += c, tm += m, tn += n, tx += x))
done
printf '%-22s %7d %7d %10d %11d\n' total "$tc" "$tm" "$tn" "$tx"
if ((tc + tm)); then echo "caught $tc of $((tc + tm)) faults that built ($((100 * tc / (tc + tm))) %)"; fi
echo "details: $results"
awk -F'\t' '$3 == "missed" { print "missed: " $1 " - " $5 }' "$results"
