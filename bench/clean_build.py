#!/usr/bin/env python3
"""The derive's clean build as a dependency against SYN, a derive built on
syn 1 that parses its input and returns nothing (`macros/syn_baseline`).
Writes its tables into bench/README.md (between the CLEAN BUILD markers) and
raw figures into SCRATCH/clean-build.json.

  python3 bench/clean_build.py              # 3 interleaved runs at -j1, -j2 and all cores
  python3 bench/clean_build.py --runs 5 --jobs 1,4

Each variant is the same one-item consumer crate, depending on `kelplend`
(without its derive feature) and on the derive under test: the worktree's
`derive/` or SYN. They come by version from a registry, as users get them:
`cargo package` of the worktree's `kelplend` and `kelplend-derive` and of the
SYN copies, unpacked into a scratch registry folder (`--path`: path
dependencies instead, for comparison). Two figures per job count:
- clean: `cargo clean`, then `cargo build -jJ`;
- marginal: syn is already built in the graph (a second syn-based derive, a
  copy of SYN under another name, pulls it in, as another derive does in a
  real graph): `cargo clean -p` of the consumer, `kelplend` and the derive
  under test, then `cargo build -jJ`.
Each variant and figure has its own consumer and target folder; the runs go
variant after variant, in alternating order, so that both see the same load.
Times are the operating system's accounting of the finished build: wall
clock, and user + system CPU of cargo and every process under it.

syn, quote and proc-macro2 come from Debian's packaged sources
(`librust-syn-dev`, `librust-quote-dev`, `librust-proc-macro2-dev`, installed
here when missing), linked into the same registry folder, which replaces
crates.io in the scratch folder's cargo configuration; the product's
manifests never name them. The scratch
folder is $KL_BENCH_DIR/clean-build (default /tmp/kl-bench/run/clean-build).
"""
import argparse
import hashlib
import json
import os
import re
import shutil
import subprocess
import sys
import tarfile
import time
from pathlib import Path

BENCH = Path(__file__).resolve().parent
ROOT = BENCH.parent
sys.path.insert(0, str(BENCH))
from run import cargo_units, log, median, run  # noqa: E402

REGISTRY = Path("/usr/share/cargo/registry")
DEBIAN_PACKAGES = ["librust-syn-dev", "librust-quote-dev", "librust-proc-macro2-dev"]
BASELINE = BENCH / "macros" / "syn_baseline"
# The product's crates a consumer uses, and their folders in the worktree.
PRODUCT = {"kelplend": ROOT / "kelplend", "kelplend-derive": ROOT / "derive"}
VARIANTS = ["kelplend", "syn"]
LABEL = {"kelplend": "kelplend", "syn": "SYN"}
# What each variant's derive brings into the graph besides syn's crates: the
# packages a marginal build cleans.
OWN_PACKAGES = {"kelplend": ["kelplend-derive"], "syn": ["bench-syn-baseline"]}
DERIVE_USE = {"kelplend": "use kelplend_derive::KelpLend;",
              "syn": "use bench_syn_baseline::SynBaseline as KelpLend;"}
CONSUMER_ITEM = ("\n\n#[derive(Debug, KelpLend)]\npub struct Record<'a> {\n"
                 "    pub name: &'a str,\n    pub id: u32,\n}\n")
START, END = "<!-- BEGIN CLEAN BUILD -->", "<!-- END CLEAN BUILD -->"


def packaged_versions(name):
    """Versions of a crate in Debian's registry folder, as tuples, newest first."""
    found = []
    for d in REGISTRY.glob(f"{name}-*"):
        m = re.fullmatch(re.escape(name) + r"-(\d+)\.(\d+)\.(\d+)", d.name)
        if m:
            found.append(tuple(int(x) for x in m.groups()))
    return sorted(found, reverse=True)


def ensure_debian_crates():
    """Installs Debian's syn, quote and proc-macro2 sources when missing;
    returns the syn version to build against: the newest syn 1, else the
    newest packaged."""
    if not all(packaged_versions(c) for c in ("syn", "quote", "proc-macro2")):
        if os.geteuid() != 0 or not shutil.which("apt-get"):
            sys.exit(f"needs Debian's {', '.join(DEBIAN_PACKAGES)} in {REGISTRY}; install them as root")
        log(f"installing {' '.join(DEBIAN_PACKAGES)} ...")
        env = dict(os.environ, DEBIAN_FRONTEND="noninteractive")
        install = ["apt-get", "install", "-y", "-qq", "--no-install-recommends"] + DEBIAN_PACKAGES
        if run(install, env=env, check=False)[2].returncode != 0:
            run(["apt-get", "update", "-qq"], env=env)  # a fresh machine's package lists
            run(install, env=env)
    syn = packaged_versions("syn")
    if not syn:
        sys.exit(f"no syn in {REGISTRY} after installing {', '.join(DEBIAN_PACKAGES)}")
    ones = [v for v in syn if v[0] == 1]
    if not ones:
        log(f"no syn 1 packaged: building SYN against syn {'.'.join(map(str, syn[0]))}")
    return ones[0] if ones else syn[0]


def write_registry(scratch):
    """The scratch registry folder, holding Debian's crates (symlinks), and
    the cargo configuration that puts it in crates.io's place, offline, for
    every crate below the scratch folder."""
    registry = scratch / "registry"
    shutil.rmtree(registry, ignore_errors=True)
    registry.mkdir()
    for d in REGISTRY.iterdir():
        (registry / d.name).symlink_to(d)
    (scratch / ".cargo").mkdir(parents=True, exist_ok=True)
    (scratch / ".cargo" / "config.toml").write_text(
        '[source.crates-io]\nreplace-with = "bench"\n\n'
        f'[source.bench]\ndirectory = "{registry}"\n\n[net]\noffline = true\n')
    return registry


def publish(scratch, registry, derives):
    """Packages `kelplend` and `kelplend-derive` from the worktree, and the
    SYN copies, as they would be published (their own file lists), and
    unpacks them into the registry folder; returns each crate's version."""
    target = scratch / "package"
    shutil.rmtree(target / "package", ignore_errors=True)
    package = ["cargo", "package", "--no-verify", "--allow-dirty", "--offline", "--target-dir", str(target)]
    run(package + [f"--package={name}" for name in PRODUCT], cwd=ROOT)
    for d in derives.values():
        run(package, cwd=d)
    versions = {}
    for crate in sorted((target / "package").glob("*.crate")):
        name, version = re.fullmatch(r"(.+)-(\d+\.\d+\.\d+\S*)\.crate", crate.name).groups()
        versions[name] = version
        with tarfile.open(crate) as tar:
            tar.extractall(registry, filter="data")
        # A directory source checks no file; the package's checksum is the crate file's.
        checksum = {"package": hashlib.sha256(crate.read_bytes()).hexdigest(), "files": {}}
        (registry / f"{name}-{version}" / ".cargo-checksum.json").write_text(json.dumps(checksum))
    return versions


def write_syn_derive(scratch, name, syn_major):
    """A copy of SYN named `name`, asking for the syn major version packaged.
    SYN itself and the second syn-based derive of the marginal graphs are
    both such copies, so that syn is built with the same features in each."""
    d = scratch / name
    shutil.rmtree(d, ignore_errors=True)
    shutil.copytree(BASELINE, d)
    manifest = d / "Cargo.toml"
    text = manifest.read_text()
    package, syn_dep = 'name = "bench-syn-baseline"', 'syn = { version = "1"'
    if package not in text or syn_dep not in text:
        sys.exit(f"{manifest}: no package name or syn dependency to set")
    manifest.write_text(text.replace(package, f'name = "{name}"', 1)
                        .replace(syn_dep, f'syn = {{ version = "{syn_major}"', 1))
    return d


def write_consumer(scratch, variant, marginal, sources):
    """The consumer of a variant and figure; `sources` maps each crate it
    may depend on to its version requirement or its path."""
    d = scratch / f"{variant}-{'marginal' if marginal else 'clean'}"
    (d / "src").mkdir(parents=True, exist_ok=True)
    names = ["kelplend", "kelplend-derive" if variant == "kelplend" else "bench-syn-baseline"]
    if marginal:
        names.append("bench-syn-peer")
    deps = []
    for name in names:
        source = sources[name]
        requirement = f'path = "{source}"' if isinstance(source, Path) else f'version = "{source}"'
        deps.append(f"{name} = {{ {requirement}{', default-features = false' if name == 'kelplend' else ''} }}")
    (d / "Cargo.toml").write_text(
        '[package]\nname = "consumer"\nversion = "0.1.0"\nedition = "2021"\npublish = false\n\n'
        "[dependencies]\n" + "".join(dep + "\n" for dep in deps) + "\n[workspace]\n")
    (d / "src" / "lib.rs").write_text(DERIVE_USE[variant] + CONSUMER_ITEM)
    (d / "Cargo.lock").unlink(missing_ok=True)
    return d


def env_for(d):
    """The user's environment with the consumer's target folder and no
    compiler wrapper: a compiler cache would hide what a clean build costs."""
    env = dict(os.environ, CARGO_TARGET_DIR=str(d / "target"))
    for wrapper in ("RUSTC_WRAPPER", "RUSTC_WORKSPACE_WRAPPER", "CARGO_BUILD_RUSTC_WRAPPER",
                    "CARGO_BUILD_RUSTC_WORKSPACE_WRAPPER"):
        env.pop(wrapper, None)
    return env


def build(d, variant, marginal, jobs):
    """One timed build from the state the figure starts from; returns (wall, cpu)."""
    env = env_for(d)
    if marginal:
        clean = ["cargo", "clean", "-p", "consumer", "-p", "kelplend"]
        for p in OWN_PACKAGES[variant]:
            clean += ["-p", p]
        run(clean, cwd=d, env=env)
    else:
        run(["cargo", "clean"], cwd=d, env=env)
    wall, cpu, p = run(["cargo", "build", f"-j{jobs}"], cwd=d, env=env)
    # What was compiled must be what the figure claims.
    compiled = set(re.findall(r"^\s*Compiling (\S+) v", p.stderr, re.M))
    expected = {"consumer", "kelplend"} | set(OWN_PACKAGES[variant])
    if not marginal:
        expected |= {"syn", "quote", "proc-macro2"} if variant == "syn" else set()
    if not expected <= compiled or (marginal and "syn" in compiled):
        sys.exit(f"{d.name} -j{jobs} compiled {sorted(compiled)}, expected {sorted(expected)}")
    return wall, cpu


def measure(scratch, runs, job_counts, by_path):
    syn_version = ensure_debian_crates()
    if "ccache" in os.environ.get("CXX", ""):
        log(f"warning: CXX={os.environ['CXX']} names a compiler cache: the core's figures may be cached ones")
    registry = write_registry(scratch)
    derives = {name: write_syn_derive(scratch, name, syn_version[0])
               for name in ("bench-syn-baseline", "bench-syn-peer")}
    if by_path:
        sources = dict(derives, **PRODUCT)
    else:
        log("packaging kelplend, kelplend-derive and the SYN copies into the registry folder ...")
        sources = publish(scratch, registry, derives)
    dirs = {(v, m): write_consumer(scratch, v, m, sources) for v in VARIANTS for m in (False, True)}
    log("warming up: one build of each consumer ...")
    for d in dirs.values():
        run(["cargo", "build", f"-j{max(job_counts)}"], cwd=d, env=env_for(d))
    figures = {}
    for r in range(runs):
        order = VARIANTS if r % 2 == 0 else VARIANTS[::-1]
        for jobs in job_counts:
            for marginal in (False, True):
                key = f"{'marginal' if marginal else 'clean'} -j{jobs}"
                for v in order:
                    wall, cpu = build(dirs[(v, marginal)], v, marginal, jobs)
                    s = figures.setdefault(key, {}).setdefault(v, {"walls": [], "cpus": []})
                    s["walls"].append(wall)
                    s["cpus"].append(cpu)
                    log(f"run {r + 1}/{runs}, {key}, {LABEL[v]}: wall {wall:.2f} s, cpu {cpu:.2f} s")
    for per in figures.values():
        for s in per.values():
            s["wall"], s["cpu"] = median(s["walls"]), median(s["cpus"])
    return {"syn": ".".join(map(str, syn_version)), "dependencies": "path" if by_path else "registry",
            "figures": figures,
            "units_j1": {v: clean_units(dirs[(v, False)]) for v in VARIANTS}}


def clean_units(d):
    """cargo's own account of one clean -j1 build, untimed: each unit's seconds."""
    env = env_for(d)
    run(["cargo", "clean"], cwd=d, env=env)
    run(["cargo", "build", "-j1", "--timings"], cwd=d, env=env)
    return cargo_units(d / "target" / "cargo-timings" / "cargo-timing.html")


# ---------------------------------------------------------------- the report

def ratio(a, b):
    return f"{a / b:.2f}" if b else "n/a"


def report(res):
    meta, figs = res["meta"], res["figures"]
    cores = f"-j{meta['cores']}"
    # Runs saved before the registry folder used path dependencies.
    deps = {"registry": "crates packaged into a registry folder",
            "path": "path dependencies"}[res.get("dependencies", "path")]
    out = [f"Run of {meta['date']} on {meta['cores']} cores, {meta['runs']} interleaved runs, rustc "
           f"{meta['rustc']}, syn {res['syn']} (Debian), derive at commit {meta['commit']}, {deps}; "
           f"load average {meta['load_start']} at the start, {meta['load_end']} at the end.\n",
           "Median wall and CPU (user + system of every process) in seconds; ratio: kelplend / SYN.\n",
           "| build | kelplend wall | SYN wall | ratio | kelplend CPU | SYN CPU | ratio |",
           "|---|---:|---:|---:|---:|---:|---:|"]
    for key, per in figs.items():
        k, s = per["kelplend"], per["syn"]
        out.append(f"| {key} | {k['wall']:.2f} | {s['wall']:.2f} | {ratio(k['wall'], s['wall'])} | "
                   f"{k['cpu']:.2f} | {s['cpu']:.2f} | {ratio(k['cpu'], s['cpu'])} |")
    out.append("")
    targets = [("clean -j1", "wall", 1.0, "-j1 wall ≤ SYN's"),
               (f"clean {cores}", "cpu", 1.0, "all cores, CPU of all processes ≤ SYN's"),
               (f"clean {cores}", "wall", 0.75, "all cores, wall ≤ 0.75 × SYN's")]
    rows = [(t, figs[key]["kelplend"][fig], figs[key]["syn"][fig], limit)
            for key, fig, limit, t in targets if key in figs]
    if rows:
        if meta["runs"] < 3:
            out.append("Fewer than 3 runs: the targets ask for medians of at least 3.\n")
        out += ["| target | kelplend | SYN | ratio | met |", "|---|---:|---:|---:|---|"]
        for t, k, s, limit in rows:
            out.append(f"| {t} | {k:.2f} s | {s:.2f} s | {ratio(k, s)} | {'yes' if k <= limit * s else 'no'} |")
        out.append("")
    if "units_j1" in res:
        out += ["Units of one clean `cargo build -j1 --timings` of each variant (seconds):\n",
                "| variant | unit | s |", "|---|---|---:|"]
        for v, units in res["units_j1"].items():
            for u in sorted(units, key=lambda u: -u["duration"]):
                out.append(f"| {LABEL[v]} | {(u['name'] + ' ' + u['target']).strip()} | {u['duration']:.2f} |")
        out.append("")
    return "\n".join(out)


def write_readme(text):
    readme = BENCH / "README.md"
    body = readme.read_text()
    a, b = body.index(START) + len(START), body.index(END)
    readme.write_text(body[:a] + "\n" + text + "\n" + body[b:])


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    cores = os.cpu_count() or 2
    ap.add_argument("--runs", type=int, default=3, help="interleaved runs of each figure (default 3)")
    ap.add_argument("--jobs", default=f"1,2,{cores}", help=f"job counts, comma-separated (default 1,2,{cores})")
    ap.add_argument("--path", action="store_true",
                    help="path dependencies on the worktree's crates and the SYN copies, not a registry")
    ap.add_argument("--no-readme", action="store_true", help="print the tables instead")
    ap.add_argument("--report", metavar="RESULTS_JSON", help="only write the tables of a saved run")
    a = ap.parse_args()
    if a.report:
        text = report(json.loads(Path(a.report).read_text()))
        print(text) if a.no_readme else write_readme(text)
        return
    job_counts = [int(j) for j in a.jobs.split(",")]
    scratch = Path(os.environ.get("KL_BENCH_DIR", "/tmp/kl-bench/run")) / "clean-build"
    scratch.mkdir(parents=True, exist_ok=True)
    load = lambda: " ".join(Path("/proc/loadavg").read_text().split()[:3])  # noqa: E731
    meta = {"date": time.strftime("%Y-%m-%d %H:%M UTC", time.gmtime()), "cores": cores, "runs": a.runs,
            "rustc": subprocess.run(["rustc", "--version"], capture_output=True, text=True).stdout.split()[1],
            "commit": subprocess.run(["git", "-C", str(ROOT), "rev-parse", "--short", "HEAD"],
                                     capture_output=True, text=True).stdout.strip(),
            "load_start": load()}
    res = measure(scratch, a.runs, job_counts, a.path)
    meta["load_end"] = load()
    res["meta"] = meta
    saved = scratch / "clean-build.json"
    saved.write_text(json.dumps(res, indent=1))
    text = report(res)
    if not a.no_readme:
        write_readme(text)
    print(text)
    log(f"raw figures in {saved}")


if __name__ == "__main__":
    main()
