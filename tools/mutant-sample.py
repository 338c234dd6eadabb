#!/usr/bin/env python3
"""Mechanical mutation sampling: small mechanical faults drawn at random from src/.

Finds every mutation site in src/ of a fixed set of operator classes, draws a random sample
spread over src/'s folders in proportion to their size, puts each mutant into a scratch clone,
rebuilds, runs the suite under a time limit and puts the code back. Reports killed / survived /
no-compile / timeout per folder and prints every surviving diff. Too slow for CI: run it by
hand (see the README).

    tools/mutant-sample.py [--seed N] [--count N] [--only FOLDER] [--jobs N] [--rev REV]
                           [--timeout S] [--build-jobs N] [--list] [--report FILE]

--seed N        seed of the draw (default: a fresh one, printed so a run can be repeated)
--count N       mutants to draw (default 100)
--only FOLDER   draw only from this folder of src/ (e.g. platform/ui, machine, tasks)
--jobs N        scratch clones side by side (default 2, at most 3 on a shared machine)
--rev REV       commit to sample (default the repository's HEAD)
--timeout S     longest suite run per mutant in seconds (default: 3 x the clean run, at least 120)
--build-jobs N  compile jobs per clone (default 3)
--list          print the drawn mutants and stop (no clone, no build)
--report FILE   print the report of an earlier run's results file again, with today's
                equivalent-mutants list applied
--sites         print how many sites each folder and operator class has, and stop

Scratch clones live in /tmp/tarvolin-mutants-N and are kept between runs so each run only
rebuilds what changed. Mutants listed in tools/mutants-equivalent.txt (id, then the reason)
are never drawn; a survivor found equivalent is added there.
"""
import argparse
import difflib
import hashlib
import json
import os
import random
import re
import shutil
import signal
import stat
import subprocess
import sys
import threading
import time
from collections import Counter, defaultdict

REPO = subprocess.run(["git", "-C", os.path.dirname(os.path.abspath(__file__)), "rev-parse", "--show-toplevel"],
                      capture_output=True, text=True, check=True).stdout.strip()
EQUIVALENT_FILE = os.path.join(REPO, "tools", "mutants-equivalent.txt")
SCRATCH = "/tmp/tarvolin-mutants-"
GROUPS = [("platform", ["platform"]), ("machine", ["machine"]),
          ("level+shell+ads", ["level", "shell", "ads"]), ("tasks", ["tasks"]), ("app", ["app"])]


# --- reading C++: comments, strings and preprocessor lines are blanked so no site is found there.
def mask(text):
    out = list(text)
    i, n = 0, len(text)

    def blank(a, b):
        for k in range(a, b):
            if out[k] != "\n":
                out[k] = " "

    line_start = True
    while i < n:
        c = text[i]
        if line_start and c == "#" :
            j = i
            while True:
                e = text.find("\n", j)
                if e < 0:
                    e = n
                if e > 0 and text[e - 1] == "\\":
                    j = e + 1
                    continue
                break
            blank(i, e)
            i = e
            continue
        if c == "\n":
            line_start = True
            i += 1
            continue
        if c in " \t":
            i += 1
            continue
        line_start = False
        if text.startswith("//", i):
            e = text.find("\n", i)
            e = n if e < 0 else e
            blank(i, e)
            i = e
        elif text.startswith("/*", i):
            e = text.find("*/", i + 2)
            e = n if e < 0 else e + 2
            blank(i, e)
            i = e
        elif c == "R" and text.startswith('R"', i) and (i == 0 or not (text[i - 1].isalnum() or text[i - 1] == "_")):
            p = text.find("(", i + 2)
            delim = text[i + 2:p]
            e = text.find(")" + delim + '"', p)
            e = n if e < 0 else e + len(delim) + 2
            blank(i, e)
            i = e
        elif c == '"' or (c == "'" and not (i > 0 and text[i - 1].isalnum())):  # 1'000 digit marks
            j = i + 1
            while j < n and text[j] != c and text[j] != "\n":
                j += 2 if text[j] == "\\" else 1
            blank(i, j + 1)
            i = j + 1
        else:
            i += 1
    return "".join(out)


def matching(masked, i, open_c="(", close_c=")"):
    """Index just past the bracket matching the one at i, or -1."""
    depth = 0
    for k in range(i, len(masked)):
        if masked[k] == open_c:
            depth += 1
        elif masked[k] == close_c:
            depth -= 1
            if depth == 0:
                return k + 1
    return -1


# Logging and asserts: a change inside them is no fault a player meets.
SKIPPED_CALLS = re.compile(r"\b(Log::\w+|assert|static_assert|std::cerr|std::cout|fprintf|printf|SDL_Log\w*)\s*(\(|<<)")


def skipped_ranges(masked):
    ranges = []
    for m in SKIPPED_CALLS.finditer(masked):
        if m.group(2) == "(":
            e = matching(masked, m.end() - 1)
        else:
            e = masked.find(";", m.end())
        if e > 0:
            ranges.append((m.start(), e))
    return ranges


KEYWORDS = {"return", "if", "for", "while", "switch", "case", "default", "do", "else", "break", "continue",
            "goto", "throw", "delete", "new", "using", "typedef", "namespace", "template", "static", "const",
            "constexpr", "auto", "co_return", "co_await", "co_yield", "sizeof", "decltype", "typename",
            "struct", "class", "enum", "public", "private", "protected", "friend", "inline", "virtual",
            "explicit", "operator", "try", "catch", "static_assert", "unsigned", "signed", "int", "float",
            "double", "bool", "char", "void", "long", "short"}

RELATIONAL = {"<": "<=", "<=": "<", ">": ">=", ">=": ">", "==": "!=", "!=": "=="}
ARITHMETIC = {"+": "-", "-": "+", "*": "/", "/": "*", "+=": "-=", "-=": "+=", "*=": "/=", "/=": "*="}
NUMBER = re.compile(r"(?<![\w.])(0[xX][0-9a-fA-F]+|\d+\.\d*(?:[eE][+-]?\d+)?|\.\d+(?:[eE][+-]?\d+)?|\d+[eE][+-]?\d+|\d+)([fFuUlL]*)(?![\w.'])")


def number_variants(lit, suffix):
    out = []
    if lit.lower().startswith("0x"):
        v = int(lit, 16)
        for w in (v + 1, v - 1, v * 2, v // 2):
            if w != v and w >= 0:
                out.append(hex(w) + suffix)
        return out
    is_float = any(ch in lit for ch in ".eE") or "f" in suffix.lower() and "." in lit
    if is_float:
        v = float(lit)
        cands = [v + 1, v - 1, v * 2, v / 2]
        for w in cands:
            if w == v:
                continue
            s = repr(w)
            if "e" not in s and "." not in s:
                s += ".0"
            if s.startswith("-"):
                s = "(" + s + suffix + ")"
                out.append(s)
            else:
                out.append(s + suffix)
        return list(dict.fromkeys(out))
    v = int(lit)
    for w in (v + 1, v - 1, v * 2, v // 2):
        if w != v and w >= 0:
            out.append(str(w) + suffix)
    return list(dict.fromkeys(out))


def joins_text(text, masked, s, e):
    left = text[:s].rstrip()[-1:]
    right = text[e:].lstrip()
    if left == '"' or right.startswith('"') or right.startswith("std::to_string"):
        return True
    ls = masked.rfind("\n", 0, s) + 1
    return '"' in text[ls:s] and masked[ls:s].count("(") == masked[ls:s].count(")")


class Site:
    __slots__ = ("path", "start", "end", "op", "variants")

    def __init__(self, path, start, end, op, variants):
        self.path, self.start, self.end, self.op, self.variants = path, start, end, op, variants


def find_sites(path, text):
    masked = mask(text)
    skip = skipped_ranges(masked)
    sites = []

    def add(s, e, op, variants):
        if not variants or any(s < b and e > a for a, b in skip):
            return
        sites.append(Site(path, s, e, op, variants))

    # Binary operators are taken only with a space either side (the house style): this keeps
    # templates, pointers, references and unary signs apart from comparisons and arithmetic.
    for m in re.finditer(r"(?<=\s)(<=|>=|==|!=|<|>|&&|\|\||\+=|-=|\*=|/=|\+|-|\*|/)(?=\s)", masked):
        tok = m.group(1)
        before = masked[:m.start()].rstrip()
        if before.endswith("operator") or before.endswith("template"):
            continue
        if tok in RELATIONAL:
            add(m.start(), m.end(), "relational", [RELATIONAL[tok]])
        elif tok in ("&&", "||"):
            prev = before[-1:] if before else ""
            if prev and (prev.isalnum() or prev in "_)]"):
                add(m.start(), m.end(), "logical", ["||" if tok == "&&" else "&&"])
        else:
            prev = before[-1:] if before else ""
            if tok in ("*", "/", "+", "-") and not (prev and (prev.isalnum() or prev in "_)]")):
                continue  # a pointer type or a unary sign
            if tok in ("+", "-", "+=", "-=") and joins_text(text, masked, m.start(), m.end()):
                continue  # text joined, not numbers added: the swap would not build
            add(m.start(), m.end(), "arithmetic", [ARITHMETIC[tok]])
    # ==/!= written without spaces are still comparisons.
    for m in re.finditer(r"(?<=[\w)\]])(==|!=)(?=[\w(!-])", masked):
        add(m.start(), m.end(), "relational", [RELATIONAL[m.group(1)]])
    # A unary minus dropped: the sign of a value.
    for m in re.finditer(r"(?:(?<=[(,=\[{:?])|(?<=\breturn))(\s*)-(?=[\w(.])", masked):
        s = m.end() - 1
        prev = masked[:s].rstrip()[-2:]
        if prev.endswith("->") or prev.endswith("--"):
            continue
        add(s, s + 1, "sign", [""])
    for m in NUMBER.finditer(masked):
        lit, suffix = m.group(1), m.group(2)
        add(m.start(), m.end(), "constant", number_variants(lit, suffix))
    for m in re.finditer(r"\b(true|false)\b", masked):
        add(m.start(), m.end(), "boolean", ["false" if m.group(1) == "true" else "true"])
    for m in re.finditer(r"\b(getKeyDown|getKey)\b(?=\s*\()", masked):
        add(m.start(), m.end(), "key", ["getKey" if m.group(1) == "getKeyDown" else "getKeyDown"])
    for m in re.finditer(r"\b(unscaledDeltaTime|deltaTime|unscaledTime)\b(?=\s*\(\s*\))", masked):
        repl = {"unscaledDeltaTime": "deltaTime", "deltaTime": "unscaledDeltaTime", "unscaledTime": "time"}
        add(m.start(), m.end(), "time", [repl[m.group(1)]])
    # Guards: "if (cond) return ...;" / "continue;" with no else; the exit goes, the test stays.
    for m in re.finditer(r"\bif\s*\(", masked):
        e = matching(masked, m.end() - 1)
        if e < 0:
            continue
        g = re.compile(r"\s*(\{\s*)?((?:return\b[^;{}]*|continue\s*);)(\s*\})?").match(masked, e)
        if not g or bool(g.group(1)) != bool(g.group(3)):
            continue
        if re.match(r"\s*else\b", masked[g.end():]):
            continue
        add(g.start(2), g.end(2), "guard", [";"])
    # Call statements: a statement that is one call, nothing assigned or declared.
    for m in re.finditer(r"(?m)^[ \t]*(?=[A-Za-z_~])", masked):
        s = m.end()
        head = re.compile(r"[A-Za-z_]\w*(?:\s*(?:::|\.|->)\s*~?[A-Za-z_]\w*|\s*\(\s*\)\s*(?=\.|->)|\[[^\]\n]*\])*\s*\(").match(masked, s)
        if not head:
            continue
        first = re.match(r"\w+", masked[s:]).group(0)
        if first in KEYWORDS:
            continue
        e = matching(masked, head.end() - 1)
        if e < 0:
            continue
        rest = re.compile(r"(?:\s*(?:\.|->)\s*\w+\s*\()").match(masked, e)
        while rest:  # a chained call: a.b().c();
            e = matching(masked, rest.end() - 1)
            if e < 0:
                break
            rest = re.compile(r"(?:\s*(?:\.|->)\s*\w+\s*\()").match(masked, e)
        if e < 0:
            continue
        semi = re.compile(r"\s*;").match(masked, e)
        if not semi:
            continue
        # Not a function definition or declaration: the statement must sit inside a body.
        prev = masked[:s].rstrip()[-1:]
        if prev not in (";", "{", "}", ")", ":") or prev == ":" and masked[:s].rstrip().endswith("::"):
            continue
        if prev == ":" and not re.search(r"\b(case\b[^;]*|default\s*):\s*$", masked[max(0, s - 200):s]):
            continue
        add(s, semi.end(), "call", [";"])
    return sites


class Mutant:
    def __init__(self, site, replacement, text):
        self.path, self.start, self.end = site.path, site.start, site.end
        self.op, self.replacement = site.op, replacement
        self.original = text[site.start:site.end]
        self.line = text.count("\n", 0, site.start) + 1
        ls = text.rfind("\n", 0, site.start) + 1
        le = text.find("\n", site.end)
        le = len(text) if le < 0 else le
        self.before = text[ls:le]
        self.after = text[ls:site.start] + replacement + text[site.end:le]
        # The id names the mutated line's text and the change, not the line number, so it
        # survives edits elsewhere in the file.
        key = "\0".join([site.path, self.before.strip(), str(site.start - ls - (len(self.before) - len(self.before.lstrip()))),
                         self.original, replacement])
        self.id = hashlib.sha1(key.encode()).hexdigest()[:10]

    @property
    def folder(self):
        return os.path.dirname(self.path)[len("src/"):] or "."

    def diff(self):
        return "\n".join(["--- " + self.path + ":" + str(self.line), "-" + self.before, "+" + self.after])

    def to_json(self):
        return {k: getattr(self, k) for k in ("id", "path", "line", "op", "original", "replacement", "before", "after")}


def folder_of_path(path):
    return os.path.dirname(path)[len("src/"):] or "."


def group_of(folder):
    top = folder.split("/")[0]
    for name, tops in GROUPS:
        if top in tops:
            return name
    return "other"


def read_equivalents():
    ids = {}
    if os.path.exists(EQUIVALENT_FILE):
        with open(EQUIVALENT_FILE) as f:
            for line in f:
                line = line.strip()
                if line and not line.startswith("#"):
                    parts = line.split(None, 1)
                    ids[parts[0]] = parts[1] if len(parts) > 1 else ""
    return ids


def source_files(root):
    out = []
    for dirpath, _, names in os.walk(os.path.join(root, "src")):
        for name in names:
            if name.endswith((".cpp", ".h")):
                out.append(os.path.relpath(os.path.join(dirpath, name), root))
    return sorted(out)


def all_sites(root):
    files = {}
    for rel in source_files(root):
        with open(os.path.join(root, rel), encoding="utf-8") as f:
            files[rel] = f.read()
    return files, {rel: find_sites(rel, text) for rel, text in files.items()}


def draw(files, sites, count, seed, only, equivalents):
    rng = random.Random(seed)
    by_folder = defaultdict(list)
    size = Counter()
    for rel, text in files.items():
        folder = folder_of_path(rel)
        if only and not (folder == only or folder.startswith(only.rstrip("/") + "/")):
            continue
        size[folder] += sum(1 for line in text.splitlines() if line.strip())
        by_folder[folder].extend(sites[rel])
    folders = sorted(f for f in by_folder if by_folder[f])
    if not folders:
        return []
    # Largest remainder, each folder at least one while the count allows.
    total = sum(size[f] for f in folders)
    quota = {f: count * size[f] / total for f in folders}
    take = {f: int(quota[f]) for f in folders}
    if count >= len(folders):
        for f in folders:
            take[f] = max(take[f], 1)
    order = sorted(folders, key=lambda f: (quota[f] - int(quota[f])), reverse=True)
    k = 0
    while sum(take.values()) < count and order:
        take[order[k % len(order)]] += 1
        k += 1
    while sum(take.values()) > count:
        biggest = max(folders, key=lambda f: take[f])
        take[biggest] -= 1
    # One mutant per site, a random change of those the site allows; the rest of a folder's
    # shuffled sites stand by to replace a mutant that does not build.
    drawn, reserves = [], {}
    for f in folders:
        pool = list(by_folder[f])
        rng.shuffle(pool)
        picked = []
        seen = set()
        for site in pool:
            variants = list(site.variants)
            rng.shuffle(variants)
            for v in variants:
                m = Mutant(site, v, files[site.path])
                if m.id in equivalents or m.id in seen:
                    continue
                seen.add(m.id)
                picked.append(m)
                break
        drawn.extend(picked[:take[f]])
        reserves[f] = picked[take[f]:]
    return drawn, reserves


# --- running.
def run(cmd, log, timeout=None, cwd=None, env=None):
    """Runs cmd in its own process group; returns the exit code, or None on timeout."""
    with open(log, "w") as out:
        p = subprocess.Popen(cmd, stdout=out, stderr=subprocess.STDOUT, cwd=cwd, env=env, start_new_session=True)
        try:
            return p.wait(timeout=timeout)
        except subprocess.TimeoutExpired:
            os.killpg(p.pid, signal.SIGKILL)
            p.wait()
            return None


# Device files the suite writes to or reads from. A mutant can turn a write into "write a
# .tmp and rename it over the target", which replaces /dev/full with a plain file for the
# whole machine (seen once): every later run then passes a full-disk test wrongly, for us
# and for anyone else on the machine. Checked after each mutant and put back.
DEVICES = {"/dev/null": (1, 3), "/dev/zero": (1, 5), "/dev/full": (1, 7)}


def restore_devices():
    """Puts back any of DEVICES that is no longer its character device; returns their names."""
    damaged = []
    for path, (major, minor) in DEVICES.items():
        try:
            st = os.lstat(path)
            whole = stat.S_ISCHR(st.st_mode) and os.major(st.st_rdev) == major and os.minor(st.st_rdev) == minor
        except FileNotFoundError:
            whole = False
        if whole:
            continue
        damaged.append(path)
        try:
            if os.path.lexists(path):
                os.remove(path)
            os.mknod(path, 0o666 | stat.S_IFCHR, os.makedev(major, minor))
            os.chmod(path, 0o666)
        except OSError as e:
            print("mutant-sample: %s was damaged and could not be put back (%s)" % (path, e), flush=True)
    return damaged


class Clone:
    def __init__(self, n, rev, build_jobs, logs):
        self.dir = SCRATCH + str(n)
        self.build = os.path.join(self.dir, "build", "default")
        self.rev, self.jobs, self.logs = rev, build_jobs, logs
        self.suite_cmd = None

    def env(self):
        # One compiler cache: a file put back after its mutant is not compiled again. (Each
        # clone's own content path is compiled in, so the clones do not share entries.)
        e = dict(os.environ)
        e.update(CCACHE_DIR="/tmp/tarvolin-mutants-ccache", CCACHE_BASEDIR="/tmp", CCACHE_NOHASHDIR="1",
                 CCACHE_MAXSIZE="8G")
        return e

    def prepare(self):
        if not os.path.isdir(os.path.join(self.dir, ".git")):
            subprocess.run(["git", "clone", "-q", "--no-checkout", REPO, self.dir], check=True)
        subprocess.run(["git", "-C", self.dir, "fetch", "-q", REPO, self.rev], check=True)
        subprocess.run(["git", "-C", self.dir, "checkout", "-q", "-f", "--detach", self.rev], check=True)
        subprocess.run(["git", "-C", self.dir, "clean", "-qfd"], check=True)
        if os.path.exists(os.path.join(self.build, "build.ninja")):
            # Configured at another revision: configure again now, so the targets read from
            # build.ninja are this revision's (a test binary added since would be missed).
            if run(["cmake", self.build], os.path.join(self.logs, "configure-%s.log" % os.path.basename(self.dir)),
                   cwd=self.dir) != 0:
                raise RuntimeError("configure failed in " + self.dir)
        else:
            # The same optimised code as the default build, without debug information (no one
            # debugs a mutant), linked with lld when there is one: both cut each rebuild.
            flags = ["-DCMAKE_CXX_FLAGS_RELWITHDEBINFO=-O2 -DNDEBUG"]
            if shutil.which("ccache"):
                flags.append("-DCMAKE_CXX_COMPILER_LAUNCHER=ccache")
            if shutil.which("ld.lld"):
                flags += ["-DCMAKE_EXE_LINKER_FLAGS=-fuse-ld=lld"]
            if run(["cmake", "--preset", "default"] + flags, os.path.join(self.logs, "configure-%s.log" % os.path.basename(self.dir)), cwd=self.dir) != 0:
                raise RuntimeError("configure failed in " + self.dir)

    def test_targets(self):
        # Every test binary the suite runs (the engine's tests build alone); a binary left
        # stale would run the clean code's tests against nothing of the mutant.
        try:
            with open(os.path.join(self.build, "build.ninja"), errors="replace") as f:
                ninja = f.read()
        except OSError:
            ninja = ""
        found = sorted(set(re.findall(r"^build (tarvolin_\w*tests):", ninja, re.M)))
        return found or ["tarvolin_tests"]

    def build_game(self, log):
        return run(["cmake", "--build", self.build, "-j" + str(self.jobs), "--target"] + self.test_targets(), log,
                   env=self.env())

    def suite(self, log, timeout):
        return run(["ctest", "--test-dir", self.build, "-j" + str(self.jobs), "--stop-on-failure",
                    "--output-on-failure"], log, timeout=timeout)


def first_failure(log):
    try:
        with open(log, errors="replace") as f:
            text = f.read()
    except OSError:
        return ""
    m = re.search(r"tests FAILED:\s*\n\s*\d+ - (\S+)", text) or re.search(r"\*\*\*Failed\s+\S+\s+sec", text)
    if m and m.groups():
        return m.group(1)
    m = re.search(r"Test\s+#\d+: (\S+) \.+\**(Failed|Exception|Timeout|SEGFAULT|Subprocess aborted)", text)
    return m.group(1) if m else ""


def print_report(results, equivalents, out=sys.stdout):
    kinds = ["killed", "survived", "equivalent", "no-compile", "timeout"]
    per = defaultdict(Counter)
    for r in results:
        kind = r["result"]
        if kind == "survived" and r["id"] in equivalents:
            kind = "equivalent"
        r["shown"] = kind
        per[r["folder"]][kind] += 1

    def row(name, c):
        judged = c["killed"] + c["timeout"] + c["survived"]
        share = "%5.1f %%" % (100.0 * (c["killed"] + c["timeout"]) / judged) if judged else "    -  "
        print("%-22s" % name + "".join("%11d" % c[k] for k in kinds) + "   " + share, file=out)

    print("%-22s" % "folder" + "".join("%11s" % k for k in kinds) + "   killed of non-equivalent", file=out)
    for folder in sorted(per):
        row(folder, per[folder])
    print(file=out)
    totals = Counter()
    for name, _ in GROUPS:
        c = Counter()
        for folder, cnt in per.items():
            if group_of(folder) == name:
                c.update(cnt)
        if sum(c.values()):
            row(name, c)
        totals.update(c)
    row("overall", totals)
    print("(a timeout counts as killed: the suite stopped the mutant)", file=out)
    surv = [r for r in results if r["shown"] == "survived"]
    if surv:
        print("\nsurvivors (%d):" % len(surv), file=out)
        for r in surv:
            print("\n[%s] %s %s" % (r["id"], r["op"], r["folder"]), file=out)
            print("--- %s:%s\n-%s\n+%s" % (r["path"], r["line"], r["before"], r["after"]), file=out)
    eq = [r for r in results if r["shown"] == "equivalent"]
    if eq:
        print("\nequivalent (%d):" % len(eq), file=out)
        for r in eq:
            print("  [%s] %s:%s  %s" % (r["id"], r["path"], r["line"], equivalents[r["id"]]), file=out)


def main():
    ap = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    ap.add_argument("--seed", type=int)
    ap.add_argument("--count", type=int, default=100)
    ap.add_argument("--only")
    ap.add_argument("--jobs", type=int, default=2)
    ap.add_argument("--rev", default="HEAD")
    ap.add_argument("--timeout", type=int)
    ap.add_argument("--build-jobs", type=int, default=3)
    ap.add_argument("--list", action="store_true")
    ap.add_argument("--report")
    ap.add_argument("--sites", action="store_true")
    a = ap.parse_args()
    os.nice(10)  # the machine is shared: builders at work come first
    equivalents = read_equivalents()
    if a.report:
        with open(a.report) as f:
            print_report(json.load(f)["results"], equivalents)
        return 0
    if a.jobs < 1 or a.count < 1:
        ap.error("--jobs and --count must be at least 1")
    rev = subprocess.run(["git", "-C", REPO, "rev-parse", a.rev], capture_output=True, text=True)
    if rev.returncode != 0:
        ap.error("no commit " + a.rev)
    rev = rev.stdout.strip()
    seed = a.seed if a.seed is not None else random.SystemRandom().randrange(1, 10**6)
    print("mutant-sample: seed %d, %d mutants, commit %s%s" % (seed, a.count, rev[:7],
                                                                ", only " + a.only if a.only else ""), flush=True)

    # Sites come from the sampled commit's own tree.
    export = "/tmp/tarvolin-mutants-tree-" + rev[:12]
    if not os.path.isdir(export):
        os.makedirs(export + ".part", exist_ok=True)
        tar = subprocess.Popen(["git", "-C", REPO, "archive", rev, "src"], stdout=subprocess.PIPE)
        subprocess.run(["tar", "-x", "-C", export + ".part"], stdin=tar.stdout, check=True)
        tar.wait()
        os.rename(export + ".part", export)
    files, sites = all_sites(export)
    if a.sites:
        per = defaultdict(Counter)
        for rel, ss in sites.items():
            for s in ss:
                per[folder_of_path(rel)][s.op] += len(s.variants)
        ops = sorted({op for c in per.values() for op in c})
        print("%-22s" % "folder" + "".join("%11s" % o for o in ops))
        for folder in sorted(per):
            print("%-22s" % folder + "".join("%11d" % per[folder][o] for o in ops))
        return 0
    mutants, reserves = draw(files, sites, a.count, seed, a.only, equivalents)
    if a.list:
        for m in mutants:
            print("[%s] %-10s %s\n  -%s\n  +%s" % (m.id, m.op, m.path + ":" + str(m.line), m.before.strip(), m.after.strip()))
        return 0

    stamp = time.strftime("%Y%m%d-%H%M%S")
    logs = "/tmp/tarvolin-mutants-logs-%s-%d" % (stamp, seed)
    os.makedirs(logs)
    clones = [Clone(n + 1, rev, a.build_jobs, logs) for n in range(min(a.jobs, len(mutants)))]
    for path in restore_devices():
        print("mutant-sample: %s was not its device; put back" % path, flush=True)
    print("mutant-sample: preparing %d scratch clone(s) under %s*" % (len(clones), SCRATCH), flush=True)
    clean_times = []
    errors = []

    def prepare(c, with_suite):
        try:
            c.prepare()
            name = os.path.basename(c.dir)
            if c.build_game(os.path.join(logs, "clean-build-%s.log" % name)) != 0:
                raise RuntimeError("the clean game does not build in %s, see %s/clean-build-%s.log" % (c.dir, logs, name))
            if not with_suite:
                return
            t = time.time()
            if c.suite(os.path.join(logs, "clean-tests-%s.log" % name), None) != 0:
                raise RuntimeError("the clean suite fails in %s (%s), see %s/clean-tests-%s.log" % (
                    c.dir, first_failure(os.path.join(logs, "clean-tests-%s.log" % name)), logs, name))
            clean_times.append(time.time() - t)
        except Exception as e:  # reported once below, with the clone it came from
            errors.append(str(e))

    # The first clone is built and its suite timed; then the others build side by side.
    prepare(clones[0], True)
    threads = [threading.Thread(target=prepare, args=(c, False)) for c in clones[1:]] if not errors else []
    for t in threads:
        t.start()
    for t in threads:
        t.join()
    if errors:
        for e in errors:
            print("mutant-sample: " + e, file=sys.stderr)
        return 1
    timeout = a.timeout or max(120, int(3 * max(clean_times)))
    print("mutant-sample: clean suite passes in %.0f s; time limit %d s per mutant" % (max(clean_times), timeout), flush=True)

    queue = list(mutants)
    lock = threading.Lock()
    results = []
    done = [0]
    started = time.time()

    def worker(c):
        while True:
            with lock:
                if not queue:
                    return
                m = queue.pop(0)
            path = os.path.join(c.dir, m.path)
            with open(path, encoding="utf-8") as f:
                original = f.read()
            detail = ""
            if original[m.start:m.end] != m.original:
                result, detail = "no-compile", "site not found in the clone"
            else:
                with open(path, "w", encoding="utf-8") as f:
                    f.write(original[:m.start] + m.replacement + original[m.end:])
                blog = os.path.join(logs, m.id + "-build.log")
                tlog = os.path.join(logs, m.id + "-tests.log")
                try:
                    if c.build_game(blog) != 0:
                        result = "no-compile"
                    else:
                        rc = c.suite(tlog, timeout)
                        damaged = restore_devices()
                        if damaged:
                            print("mutant-sample: %s replaced %s; put back" % (m.id, ", ".join(damaged)), flush=True)
                        if rc is None:
                            result, detail = "timeout", "suite over %d s" % timeout
                        elif rc == 0:
                            result = "survived"
                        else:
                            result, detail = "killed", first_failure(tlog)
                finally:
                    with open(path, "w", encoding="utf-8") as f:
                        f.write(original)  # the next build in this clone stays incremental
            r = m.to_json()
            r.update(folder=m.folder, result=result, detail=detail)
            with lock:
                results.append(r)
                if result == "no-compile":
                    print("           %-10s %-18s %-10s %s:%d  (replaced)" % (result, m.folder, m.op, m.path, m.line), flush=True)
                    if reserves.get(m.folder):
                        queue.insert(0, reserves[m.folder].pop(0))
                    continue
                done[0] += 1
                el = time.time() - started
                print("[%3d/%d] %-10s %-18s %-10s %s:%d  %s" % (done[0], len(mutants), result, m.folder, m.op, m.path,
                                                             m.line, detail), flush=True)
                if done[0] % 10 == 0:
                    left = el / done[0] * (len(mutants) - done[0])
                    print("mutant-sample: %.0f min so far, about %.0f min left" % (el / 60, left / 60), flush=True)

    threads = [threading.Thread(target=worker, args=(c,)) for c in clones]
    for t in threads:
        t.start()
    for t in threads:
        t.join()
    for c in clones:  # leave each clone's build matching the clean code
        c.build_game(os.path.join(logs, "final-build-%s.log" % os.path.basename(c.dir)))

    results.sort(key=lambda r: (r["folder"], r["path"], r["line"]))
    out = os.path.join(logs, "results.json")
    with open(out, "w") as f:
        json.dump({"seed": seed, "rev": rev, "count": a.count, "only": a.only, "results": results}, f, indent=1)
    print()
    print("mutant-sample: seed %d, commit %s, %.0f min" % (seed, rev[:7], (time.time() - started) / 60))
    print_report(results, equivalents)
    print("\nresults: %s (print again with --report)" % out)
    return 0


if __name__ == "__main__":
    sys.exit(main())
