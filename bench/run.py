#!/usr/bin/env python3
"""The derive's benchmark: generated crates through rustc, the core alone,
and the derive crate's clean build as a dependency. Writes the tables into
bench/README.md (between the RESULTS markers) and raw figures into
SCRATCH/results.json.

  python3 bench/run.py            # the full table (about 10 minutes)
  python3 bench/run.py --quick    # N = 100 and 1000, fewer runs (about 3 minutes)

Options pick parts: --no-check, --no-instr, --no-core, --no-clean-build.
The scratch directory (generated crates, build trees) is $KL_BENCH_DIR or
/tmp/kl-bench/run; nothing there is committed.

Times come from the operating system's accounting of each finished child
(wall clock and user + system CPU), medians over the runs. Instruction counts
come from `perf stat -e instructions:u` where the machine has hardware
counters, else from valgrind's cachegrind (`I refs`, exact and unaffected by
load; run in parallel, one process per core).
"""
import argparse
import concurrent.futures as cf
import json
import os
import re
import resource
import shlex
import shutil
import statistics
import subprocess
import sys
import time
from pathlib import Path

BENCH = Path(__file__).resolve().parent
ROOT = BENCH.parent
sys.path.insert(0, str(BENCH))
import gen  # noqa: E402

VARIANTS = ["none", "hand", "derive", "noop", "echo", "replay", "clone"]
LABEL = {"none": "no derive", "hand": "HAND", "derive": "KelpLend", "noop": "NOOP",
         "echo": "ECHO", "replay": "REPLAY", "clone": "derive(Clone)"}


def log(*a):
    print(*a, file=sys.stderr, flush=True)


def run(cmd, cwd=None, env=None, check=True, quiet=True):
    """Runs a command; returns (wall s, cpu s, completed process)."""
    before = resource.getrusage(resource.RUSAGE_CHILDREN)
    t0 = time.monotonic()
    p = subprocess.run(cmd, cwd=cwd, env=env, stdout=subprocess.PIPE if quiet else None,
                       stderr=subprocess.PIPE if quiet else None, text=True)
    wall = time.monotonic() - t0
    after = resource.getrusage(resource.RUSAGE_CHILDREN)
    cpu = (after.ru_utime - before.ru_utime) + (after.ru_stime - before.ru_stime)
    if check and p.returncode != 0:
        log(f"failed ({p.returncode}): {shlex.join(map(str, cmd))}")
        if quiet:
            log(p.stdout[-3000:], p.stderr[-3000:])
        sys.exit(1)
    return wall, cpu, p


def median(xs):
    return statistics.median(xs) if xs else float("nan")


# ---------------------------------------------------------------- generated crates

def crate_name(n, v):
    return f"gen-{n}-{v}"


def extract_impls(expanded):
    """The KelpLend impls of rustc's expanded output, as source text."""
    lines, out, i = expanded.splitlines(), [], 0
    while i < len(lines):
        if not lines[i].startswith("impl"):
            i += 1
            continue
        depth, seen, j = 0, False, i
        while True:
            depth += lines[j].count("{") - lines[j].count("}")
            seen = seen or "{" in lines[j]
            if seen and depth == 0:
                break
            j += 1
        block = "\n".join(lines[i:j + 1])
        if "kelplend::KelpLend<" in block.split("{", 1)[0]:
            out.append(block)
        i = j + 1
    return out


def setup_crates(scratch, sizes):
    ws = scratch / "crates"
    (ws / "macros").mkdir(parents=True, exist_ok=True)
    for m in ("noop", "echo", "replay"):
        dst = ws / "macros" / m
        if dst.exists():
            shutil.rmtree(dst)
        shutil.copytree(BENCH / "macros" / m, dst)
    # REPLAY is the derive's own adapter with a table in place of the core.
    for f in ("format.rs", "input.rs", "output.rs"):
        shutil.copy(ROOT / "derive/src" / f, ws / "macros/replay/src" / f)
    members = ["macros/noop", "macros/echo", "macros/replay"]
    for n in sizes:
        items = gen.make_items(n)
        for v in VARIANTS:
            name = crate_name(n, v)
            members.append(name)
            d = ws / name
            (d / "src").mkdir(parents=True, exist_ok=True)
            (d / "Cargo.toml").write_text(
                f'[package]\nname = "{name}"\nversion = "0.1.0"\nedition = "2021"\npublish = false\n\n'
                f'[dependencies]\nkelplend = {{ path = "{ROOT / "kelplend"}" }}\n'
                'bench-noop = { path = "../macros/noop" }\nbench-echo = { path = "../macros/echo" }\n'
                'bench-replay = { path = "../macros/replay" }\n')
            if v != "hand":
                write_if_changed(d / "src/lib.rs", gen.render(items, v))
            elif not (d / "src/lib.rs").exists():
                (d / "src/lib.rs").write_text("")  # written once the expansion is known
    (ws / "Cargo.toml").write_text(
        "[workspace]\nresolver = \"2\"\nmembers = [\n" + "".join(f'    "{m}",\n' for m in members) + "]\n")
    env = dict(os.environ, CARGO_TARGET_DIR=str(ws / "target"))
    log("building the dependencies and checking the generated crates ...")
    run(["cargo", "check", "--workspace", "--exclude", "gen-*-hand", "--exclude", "gen-*-replay", "-q"],
        cwd=ws, env=env, quiet=False)
    record_replay(scratch, ws, env, max(sizes))
    for n in sizes:
        items = gen.make_items(n)
        _, _, p = run(["cargo", "rustc", "-q", "-p", crate_name(n, "derive"), "--", "-Zunpretty=expanded"],
                      cwd=ws, env=dict(env, RUSTC_BOOTSTRAP="1"))
        impls = extract_impls(p.stdout)
        if len(impls) != n:
            sys.exit(f"expansion of {n} items gave {len(impls)} impls")
        write_if_changed(ws / crate_name(n, "hand") / "src/lib.rs", gen.render(items, "hand", "\n".join(impls)))
    run(["cargo", "check", "--workspace", "-q"], cwd=ws, env=env, quiet=False)
    return ws, env


def record_replay(scratch, ws, env, n):
    """Records the largest crate's derive inputs through REPLAY and makes its
    table of the core's answers; the smaller crates' items are its first
    ones, so the one table serves every size. Every later rustc run finds it
    through KL_REPLAY_TABLE."""
    build = scratch / "core-bench"
    run(["cmake", "-S", str(BENCH / "core"), "-B", str(build), "-G", "Ninja", "-DCMAKE_BUILD_TYPE=Release"])
    run(["cmake", "--build", str(build), "--target", "kl_replay_table", "-j", str(os.cpu_count() or 2)])
    recording, table = scratch / "replay-inputs.bin", scratch / "replay-table.bin"
    recording.unlink(missing_ok=True)
    os.utime(ws / crate_name(n, "replay") / "src/lib.rs")
    run(["cargo", "check", "-q", "-p", crate_name(n, "replay")], cwd=ws,
        env=dict(env, KL_REPLAY_RECORD=str(recording)))
    run([str(build / "kl_replay_table"), str(recording), str(table)])
    os.environ["KL_REPLAY_TABLE"] = str(table)
    env["KL_REPLAY_TABLE"] = str(table)


def write_if_changed(path, text):
    if not path.exists() or path.read_text() != text:
        path.write_text(text)


def rustc_commands(ws, env, sizes):
    """The rustc command cargo runs for each generated crate."""
    for n in sizes:
        for v in VARIANTS:
            os.utime(ws / crate_name(n, v) / "src/lib.rs")
    _, _, p = run(["cargo", "check", "--workspace", "-v"], cwd=ws, env=env)
    cmds = {}
    for line in p.stderr.splitlines():
        m = re.search(r"Running `(.*)`$", line.strip())
        if not m:
            continue
        args = shlex.split(m.group(1))
        while "=" in args[0] and not args[0].startswith("/"):
            args.pop(0)  # environment assignments
        if "--crate-name" not in args:
            continue
        name = args[args.index("--crate-name") + 1]
        mm = re.fullmatch(r"gen_(\d+)_(\w+)", name)
        if not mm:
            continue
        out = []
        for a in args:
            if a.startswith("--error-format") or a.startswith("--json"):
                continue
            out.append(a)
        cmds[(int(mm.group(1)), mm.group(2))] = out
    missing = [(n, v) for n in sizes for v in VARIANTS if (n, v) not in cmds]
    if missing:
        sys.exit(f"no rustc command seen for {missing}")
    return cmds


def with_dirs(cmd, out_dir, inc_dir):
    cmd = list(cmd)
    i = cmd.index("--out-dir")
    cmd[i + 1] = str(out_dir)
    # `-C incremental=...` is two words
    res, skip = [], False
    for k, a in enumerate(cmd):
        if skip:
            skip = False
            continue
        if a == "-C" and k + 1 < len(cmd) and cmd[k + 1].startswith("incremental="):
            skip = True
            continue
        res.append(a)
    return res + ["-C", f"incremental={inc_dir}"]


def check_times(scratch, cmds, sizes, reps):
    """Full check (empty incremental cache) and re-check (cache kept), per variant."""
    res = {}
    for n in sizes:
        r = reps[n]
        log(f"timing N={n}: {r} runs of each of {len(VARIANTS)} variants, full and incremental ...")
        samples = {v: {"full_wall": [], "full_cpu": [], "incr_wall": [], "incr_cpu": [], "expand": []}
                   for v in VARIANTS}
        for k in range(r):
            for v in VARIANTS:
                d = scratch / "runs" / f"{n}-{v}"
                inc = d / "inc"
                shutil.rmtree(inc, ignore_errors=True)
                (d / "out").mkdir(parents=True, exist_ok=True)
                cmd = with_dirs(cmds[(n, v)], d / "out", inc)
                w, c, _ = run(cmd, cwd=crate_dir(scratch, n, v))
                samples[v]["full_wall"].append(w)
                samples[v]["full_cpu"].append(c)
                w, c, _ = run(cmd, cwd=crate_dir(scratch, n, v))
                samples[v]["incr_wall"].append(w)
                samples[v]["incr_cpu"].append(c)
                # expand_crate from the pass timings, on a full check of its own
                shutil.rmtree(inc, ignore_errors=True)
                env = dict(os.environ, RUSTC_BOOTSTRAP="1")
                _, _, p = run(cmd + ["-Ztime-passes"], cwd=crate_dir(scratch, n, v), env=env)
                m = re.search(r"time:\s+([\d.]+);[^\n]*\sexpand_crate\s*$", p.stderr, re.M)
                if m:
                    samples[v]["expand"].append(float(m.group(1)))
        res[n] = {v: {key: median(xs) for key, xs in s.items()} | {"samples": s} for v, s in samples.items()}
    return res


def crate_dir(scratch, n, v):
    """Where cargo runs rustc for a workspace member: the workspace root."""
    return scratch / "crates"


def have_perf_instructions():
    try:
        p = subprocess.run(["perf", "stat", "-x,", "-e", "instructions:u", "true"],
                           capture_output=True, text=True)
    except FileNotFoundError:
        return False
    return p.returncode == 0 and "<not supported>" not in p.stderr and "instructions" in p.stderr


def count_instructions(cmd, cwd, use_perf):
    if use_perf:
        p = subprocess.run(["perf", "stat", "-x,", "-e", "instructions:u"] + cmd, cwd=cwd,
                           capture_output=True, text=True)
        for line in p.stderr.splitlines():
            f = line.split(",")
            if len(f) > 2 and f[2].startswith("instructions"):
                return int(f[0])
        raise RuntimeError(p.stderr[-2000:])
    p = subprocess.run(["valgrind", "--tool=cachegrind", "--cache-sim=no", "--cachegrind-out-file=/dev/null"]
                       + cmd, cwd=cwd, capture_output=True, text=True)
    m = re.search(r"I\s+refs:\s+([\d,]+)", p.stderr)
    if p.returncode != 0 or not m:
        raise RuntimeError(p.stderr[-2000:])
    return int(m.group(1).replace(",", ""))


def instr_pair(scratch, cmds, n, v, use_perf):
    d = scratch / "instr" / f"{n}-{v}"
    inc = d / "inc"
    shutil.rmtree(inc, ignore_errors=True)
    (d / "out").mkdir(parents=True, exist_ok=True)
    cmd = with_dirs(cmds[(n, v)], d / "out", inc)
    full = count_instructions(cmd, crate_dir(scratch, n, v), use_perf)
    incr = count_instructions(cmd, crate_dir(scratch, n, v), use_perf)
    return n, v, full, incr


def check_instructions(scratch, cmds, sizes):
    use_perf = have_perf_instructions()
    tool = "perf stat -e instructions:u" if use_perf else "valgrind --tool=cachegrind (I refs)"
    log(f"counting instructions at N={sizes} with {tool} ...")
    t0 = time.monotonic()
    res = {"tool": tool}
    jobs = 1 if use_perf else max(1, os.cpu_count() or 1)
    with cf.ThreadPoolExecutor(jobs) as ex:
        futs = [ex.submit(instr_pair, scratch, cmds, n, v, use_perf) for n in sizes for v in VARIANTS]
        for f in cf.as_completed(futs):
            n, v, full, incr = f.result()
            res.setdefault(str(n), {})[v] = {"full": full, "incr": incr}
    log(f"  ({time.monotonic() - t0:.0f} s)")
    return res


# ---------------------------------------------------------------- the core alone

def core_bench(scratch, quick):
    build = scratch / "core-bench"
    log("building the core benchmark ...")
    run(["cmake", "-S", str(BENCH / "core"), "-B", str(build), "-G", "Ninja", "-DCMAKE_BUILD_TYPE=Release"])
    run(["cmake", "--build", str(build), "-j", str(os.cpu_count() or 2)])
    exe = build / "kl_core_bench"
    corpus = scratch / "corpus.bin"
    write_corpus(corpus)
    mix = scratch / "mix.bin"
    write_mix(mix, 1000)
    depth = {kind: probe_depth(exe, kind) for kind in ("generic", "tuple")}
    for kind, d in depth.items():
        log(f"nesting ({kind}): deepest level that runs: {d['ok']} (first failure: {d['failed']})")
    args = [str(exe), f"--corpus={corpus}", f"--mix={mix}",
            f"--max-depth-generic={depth['generic']['ok']}", f"--max-depth-tuple={depth['tuple']['ok']}",
            "--benchmark_format=json"]
    if quick:
        args.append("--benchmark_min_time=0.05")
    log("running the core benchmark ...")
    _, _, p = run(args)
    data = json.loads(p.stdout)
    return {"benchmarks": data["benchmarks"], "context": data.get("context", {}), "depth": depth}


def write_corpus(path):
    """The std corpus as NUL-separated item texts (unions left out: they panic by design)."""
    import gzip
    texts = []
    with gzip.open("/work/shared/corpus/std-items.jsonl.gz", "rt") as f:
        for line in f:
            o = json.loads(line)
            if o["kind"] != "union":
                texts.append(o["text"])
    path.write_bytes("\0".join(texts).encode())


def write_mix(path, n):
    """The generated mix's items as the derive receives them (no derive attribute)."""
    texts = []
    for item in gen.make_items(n):
        lines = [l for l in item.lines if l != "@DERIVE" and not l.startswith("#[derive(")]
        texts.append("\n".join(lines))
    path.write_bytes("\0".join(texts).encode())


def probe_depth(exe, kind):
    """Runs one nested item at growing depths in a child process; stops at the first failure."""
    ok, failed, d = 0, None, 1
    steps = [1, 2, 5, 10, 20, 50, 100, 200, 500, 1000, 2000, 5000, 10000, 20000, 50000, 100000]
    for d in steps:
        try:
            p = subprocess.run([str(exe), f"--probe-depth={d}", f"--probe-kind={kind}"],
                               capture_output=True, text=True, timeout=60)
        except subprocess.TimeoutExpired:
            failed = {"depth": d, "what": "timeout"}
            break
        if p.returncode != 0 or "ok" not in p.stdout:
            what = p.stdout.strip().splitlines()[-1:] or [f"exit {p.returncode}"]
            failed = {"depth": d, "what": f"exit {p.returncode}: {what[0][:200]}"}
            break
        ok = d
    return {"ok": ok, "failed": failed}


# ---------------------------------------------------------------- clean build as a dependency

def clean_build(scratch, reps, quick):
    d = scratch / "consumer"
    (d / "src").mkdir(parents=True, exist_ok=True)
    (d / "Cargo.toml").write_text(
        '[package]\nname = "consumer"\nversion = "0.1.0"\nedition = "2021"\npublish = false\n\n'
        f'[dependencies]\nkelplend = {{ path = "{ROOT / "kelplend"}" }}\n\n[workspace]\n')
    (d / "src/lib.rs").write_text(
        "use kelplend::KelpLend;\n\n#[derive(Debug, KelpLend)]\npub struct Record<'a> {\n"
        "    pub name: &'a str,\n    pub id: u32,\n}\n")
    env = dict(os.environ, CARGO_TARGET_DIR=str(d / "target"))
    run(["cargo", "generate-lockfile", "--offline"], cwd=d, env=env, check=False)
    cores = os.cpu_count() or 2
    res = {}
    for j, n in ((cores, reps), (1, 0 if quick else 1)):
        ws, cs = [], []
        for k in range(n):
            run(["cargo", "clean"], cwd=d, env=env)
            timings = ["--timings"] if j == 1 or k == 0 else []
            w, c, _ = run(["cargo", "check", f"-j{j}"] + timings, cwd=d, env=env)
            ws.append(w)
            cs.append(c)
            if timings:
                res[f"units_j{j}"] = cargo_units(d / "target" / "cargo-timings" / "cargo-timing.html")
        if n:
            res[f"check -j{j}"] = {"wall": median(ws), "cpu": median(cs), "walls": ws, "cpus": cs}
            log(f"clean cargo check -j{j}: wall {median(ws):.2f} s, cpu {median(cs):.2f} s")
    res["core_tus"] = core_tu_times(scratch)
    return res


def cargo_units(html):
    text = html.read_text()
    m = re.search(r"const UNIT_DATA = (\[.*?\]);\n", text, re.S)
    if not m:
        return []
    units = json.loads(m.group(1))
    return [{"name": u["name"], "target": u["target"].strip(), "duration": u["duration"]} for u in units]


def core_tu_times(scratch):
    """Configures and builds the core with CMake (Release: the levels the build
    script compiles at, one object per source), with Ninja at the machine's
    cores, and reads each source's time from its log: the input of
    derive/core/cmake/measure_unity_weights.cmake."""
    b = scratch / "core-tu"
    shutil.rmtree(b, ignore_errors=True)
    w_conf, c_conf, _ = run(["cmake", "-S", str(ROOT / "derive/core"), "-B", str(b), "-G", "Ninja",
                             "-DCMAKE_BUILD_TYPE=Release", "-DKL_BUILD_TESTS=OFF"])
    jobs = str(os.cpu_count() or 2)
    w_build, c_build, _ = run(["cmake", "--build", str(b), "--target", "kelplend_core", "-j", jobs])
    tus = []
    for line in (b / ".ninja_log").read_text().splitlines()[1:]:
        start, end, _, out, _ = line.split("\t")
        tus.append({"out": out.rsplit("/src/", 1)[-1], "ms": int(end) - int(start)})
    tus.sort(key=lambda t: -t["ms"])
    return {"configure_wall": w_conf, "configure_cpu": c_conf, "build_wall": w_build,
            "build_cpu": c_build, "jobs": jobs, "tus": tus}


# ---------------------------------------------------------------- the report

def fmt_us(s):
    return f"{s * 1e6:,.0f}"


def report(res):
    out = []
    meta = res["meta"]
    out.append(f"Run of {meta['date']} on {meta['cores']} cores ({meta['mode']} mode), rustc {meta['rustc']}, "
               f"core at commit {meta['commit']}; load average at the start {meta['load']}.\n")
    if "check" in res:
        out.append("### Per-derive cost in rustc (`cargo check`'s rustc command)\n")
        out.append("(time − no-derive time) / N, in µs per derive, median of the runs; wall clock and CPU "
                   "(user + system). Full: empty incremental cache; re-check: the same source again with "
                   "the cache kept (what cargo runs after a touch: every derive re-expands). expand: the "
                   "`expand_crate` pass of `-Z time-passes`, same subtraction.\n")
        out.append("| N | variant | full wall | full CPU | re-check wall | re-check CPU | expand_crate |")
        out.append("|---:|---|---:|---:|---:|---:|---:|")
        for n, per in res["check"].items():
            base = per["none"]
            out.append(f"| {n} | no derive (absolute, ms) | {base['full_wall'] * 1e3:,.0f} | "
                       f"{base['full_cpu'] * 1e3:,.0f} | {base['incr_wall'] * 1e3:,.0f} | "
                       f"{base['incr_cpu'] * 1e3:,.0f} | {base['expand'] * 1e3:,.0f} |")
            for v in (v for v in VARIANTS[1:] if v in per):  # runs before REPLAY lack it
                k = res["counts"][str(n)][v]
                row = [fmt_us((per[v][key] - base[key]) / k) for key in
                       ("full_wall", "full_cpu", "incr_wall", "incr_cpu", "expand")]
                out.append(f"| {n} | {LABEL[v]} | " + " | ".join(row) + " |")
        out.append("")
    if "instr" in res:
        ins = res["instr"]
        out.append(f"### Per-derive instructions in rustc ({ins['tool']})\n")
        out.append("(instructions − no-derive instructions) / N, in thousands per derive.\n")
        out.append("| N | variant | full check | re-check |")
        out.append("|---:|---|---:|---:|")
        for n, per in ins.items():
            if n == "tool":
                continue
            base = per["none"]
            out.append(f"| {n} | no derive (absolute, millions) | {base['full'] / 1e6:,.0f} | "
                       f"{base['incr'] / 1e6:,.0f} |")
            for v in (v for v in VARIANTS[1:] if v in per):
                k = res["counts"][n][v]
                out.append(f"| {n} | {LABEL[v]} | {(per[v]['full'] - base['full']) / k / 1e3:,.1f} | "
                           f"{(per[v]['incr'] - base['incr']) / k / 1e3:,.1f} |")
        out.append("")
        out += targets_instr(res)
    if "core" in res:
        out += core_report(res["core"])
    if "clean" in res:
        out += clean_report(res["clean"])
    return "\n".join(out)


def targets_instr(res):
    ins = res["instr"]
    out = ["### Targets from the instruction counts\n",
           "REPLAY answers from the core's recorded answers: its cost over HAND is what reading the item "
           "and handing back this exact output costs with no derive logic, a floor for both targets.\n",
           "| N | derive's own cost over HAND, full check, % of HAND's | re-check: (KelpLend − HAND) / (ECHO − NOOP) "
           "| REPLAY over HAND, full check, % of HAND's | re-check: (REPLAY − HAND) / (ECHO − NOOP) |",
           "|---:|---:|---:|---:|---:|"]
    for n, per in ins.items():
        if n == "tool":
            continue
        base = per["none"]
        hand = per["hand"]["full"] - base["full"]
        own = per["derive"]["full"] - per["hand"]["full"]
        own_incr = per["derive"]["incr"] - per["hand"]["incr"]
        read = per["echo"]["incr"] - per["noop"]["incr"]
        replay = per.get("replay", {"full": float("nan"), "incr": float("nan")})
        floor = replay["full"] - per["hand"]["full"]
        floor_incr = replay["incr"] - per["hand"]["incr"]
        out.append(f"| {n} | {100 * own / hand:.1f} % (target ≤ 10 %) | "
                   f"{own_incr / read if read else float('nan'):.2f} (target ≤ 2) | "
                   f"{100 * floor / hand:.1f} % | {floor_incr / read if read else float('nan'):.2f} |")
    out.append("")
    return out


def core_report(core):
    out = ["### The core alone (Google Benchmark, `kl_derive` on pre-lexed tokens)\n",
           "Time per item (the benchmark's real time, Release build as the build script makes it) and heap "
           "allocations per item (a counting `operator new`). `/host`: the whole C entry "
           "as the adapter calls it (`kl_host_derive`), decoding the adapter's buffer and encoding "
           "the answer with its plan. `corpus`: the std "
           "items (unions left out); `mix`: the generated crate's 1,000 items.\n",
           "| benchmark | µs per item | allocations per item |", "|---|---:|---:|"]
    groups = {}
    for b in core["benchmarks"]:
        if b.get("run_type") == "aggregate":
            continue
        unit = {"ns": 1e-3, "us": 1, "ms": 1e3, "s": 1e6}[b["time_unit"]]
        per_item = b["real_time"] * unit / b.get("items", 1)
        if "units" in b:
            groups.setdefault(b["name"].rsplit("/", 1)[0], []).append((b["units"], per_item, b))
            continue
        out.append(f"| {b['name']} | {per_item:,.2f} | {b.get('allocs', float('nan')):,.0f} |")
    out.append("\n### Scaling (the core alone)\n")
    out.append("Marginal cost per unit between successive sizes: (t(n) − t(previous n)) / (n − previous n), "
               "in ns; the last column is the largest over the smallest marginal cost (flat within ±25 % "
               "means at most 1.67). Allocations per unit at the largest size.\n")
    out.append("| scan | unit | sizes | marginal ns per unit | max / min | allocations per unit |")
    out.append("|---|---|---|---|---:|---:|")
    for g, pts in groups.items():
        pts.sort(key=lambda p: p[0])
        slopes = [(t1 - t0) * 1e3 / (u1 - u0) for (u0, t0, _), (u1, t1, _) in zip(pts, pts[1:])]
        ratio = max(slopes) / min(slopes) if slopes and min(slopes) > 0 else float("nan")
        sizes = ", ".join(f"{int(u):,}" for u, _, _ in pts)
        last = pts[-1]
        out.append(f"| {g} | {last[2].get('label', '')} | {sizes} | "
                   + " → ".join(f"{x:,.0f}" for x in slopes)
                   + f" | {ratio:.2f} | {last[2].get('allocs', 0) / last[0]:,.1f} |")
    orders = {}
    for g, pts in groups.items():
        parts = g.split("/")
        if parts[0] == "params":
            for u, t, _ in pts:
                orders.setdefault(int(u), {})[parts[1]] = t
    if orders:
        out.append("\nType parameters by the order of their names: µs per item, and each order over "
                   "ascending (target ≤ 1.5).\n")
        out.append("| parameters | ascending | descending | random | descending / ascending | random / ascending |")
        out.append("|---:|---:|---:|---:|---:|---:|")
        for n, t in sorted(orders.items()):
            a, d, r = t.get("ascending", float("nan")), t.get("descending", float("nan")), t.get("random", float("nan"))
            out.append(f"| {n:,} | {a:,.0f} | {d:,.0f} | {r:,.0f} | {d / a:.2f} | {r / a:.2f} |")
    for kind, d in core["depth"].items():
        out.append(f"\nNesting ({kind}): deepest level run {d['ok']:,}; first failure: {d['failed']}.")
    out.append("")
    return out


def clean_report(c):
    out = ["### Clean build of `kelplend-derive` as a dependency\n",
           "A one-item consumer crate depending on `kelplend`, from `cargo clean`; median wall and CPU "
           "(user + system of every process).\n",
           "| command | wall s | CPU s |", "|---|---:|---:|"]
    for k, v in c.items():
        if isinstance(v, dict) and "wall" in v:
            out.append(f"| cargo {k} | {v['wall']:.2f} | {v['cpu']:.2f} |")
    for key in sorted(k for k in c if k.startswith("units_j")):
        out.append(f"\nUnits of `cargo check -{key[6:]} --timings` (seconds):\n")
        out.append("| unit | s |")
        out.append("|---|---:|")
        for u in c[key]:
            out.append(f"| {u['name']} {u['target']} | {u['duration']:.2f} |")
    t = c["core_tus"]
    out.append(f"\nThe core alone, one object per source with CMake and Ninja (Release, at the "
               f"build script's levels; the build script itself compiles unity batches without CMake): "
               f"configure {t['configure_wall']:.2f} s wall; "
               f"build at -j{t['jobs']} {t['build_wall']:.2f} s wall, {t['build_cpu']:.2f} s CPU. "
               f"Slowest steps (Ninja log of that build; under parallel load each step takes longer "
               f"than alone):\n")
    out.append("| output | s |")
    out.append("|---|---:|")
    for tu in t["tus"][:12]:
        out.append(f"| {tu['out']} | {tu['ms'] / 1e3:.2f} |")
    total = sum(tu["ms"] for tu in t["tus"]) / 1e3
    out.append(f"| all {len(t['tus'])} steps | {total:.2f} |")
    out.append("")
    return out


def write_readme(text):
    readme = BENCH / "README.md"
    body = readme.read_text()
    start, end = "<!-- BEGIN RESULTS -->", "<!-- END RESULTS -->"
    a, b = body.index(start) + len(start), body.index(end)
    readme.write_text(body[:a] + "\n" + text + "\n" + body[b:])


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("--quick", action="store_true")
    ap.add_argument("--no-check", action="store_true")
    ap.add_argument("--no-instr", action="store_true")
    ap.add_argument("--no-core", action="store_true")
    ap.add_argument("--no-clean-build", action="store_true")
    ap.add_argument("--no-readme", action="store_true", help="print the tables instead")
    ap.add_argument("--report", metavar="RESULTS_JSON", help="only write the tables of a saved run")
    a = ap.parse_args()
    if a.report:
        text = report(json.loads(Path(a.report).read_text()))
        print(text) if a.no_readme else write_readme(text)
        return
    scratch = Path(os.environ.get("KL_BENCH_DIR", "/tmp/kl-bench/run"))
    scratch.mkdir(parents=True, exist_ok=True)
    sizes = [100, 1000] if a.quick else [100, 1000, 5000]
    reps = {100: 3, 1000: 3, 5000: 3} if a.quick else {100: 7, 1000: 5, 5000: 3}
    instr_sizes = [100, 1000]  # counts are linear in N; 5000 under valgrind takes too long
    res = {"meta": {
        "date": time.strftime("%Y-%m-%d %H:%M UTC", time.gmtime()), "cores": os.cpu_count(),
        "mode": "quick" if a.quick else "full",
        "rustc": subprocess.run(["rustc", "--version"], capture_output=True, text=True).stdout.split()[1],
        "commit": subprocess.run(["git", "-C", str(ROOT), "rev-parse", "--short", "HEAD"],
                                 capture_output=True, text=True).stdout.strip(),
        "load": " ".join(Path("/proc/loadavg").read_text().split()[:3])}}
    res["counts"] = {str(n): {v: gen.count_derives(gen.make_items(n), v) for v in VARIANTS} for n in sizes}
    t0 = time.monotonic()
    saved = scratch / "results.json"

    def phase(key, fn):
        # A failed phase is reported and the others still run; the figures so
        # far are kept after each phase.
        try:
            res[key] = fn()
        except (Exception, SystemExit) as e:  # noqa: BLE001
            log(f"{key}: failed: {e}")
        saved.write_text(json.dumps(res, indent=1))

    if not (a.no_check and a.no_instr):
        ws, env = setup_crates(scratch, sizes)
        cmds = rustc_commands(ws, env, sizes)
        if not a.no_instr:
            phase("instr", lambda: check_instructions(scratch, cmds, instr_sizes))
        if not a.no_check:
            phase("check", lambda: {str(n): v for n, v in check_times(scratch, cmds, sizes, reps).items()})
    if not a.no_core:
        phase("core", lambda: core_bench(scratch, a.quick))
    if not a.no_clean_build:
        phase("clean", lambda: clean_build(scratch, 2, a.quick))
    res["meta"]["seconds"] = round(time.monotonic() - t0)
    saved.write_text(json.dumps(res, indent=1))
    text = report(res)
    if a.no_readme:
        print(text)
    else:
        write_readme(text)
        print(text)
    log(f"done in {res['meta']['seconds']} s; raw figures in {scratch / 'results.json'}")


if __name__ == "__main__":
    main()
