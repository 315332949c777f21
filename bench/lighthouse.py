#!/usr/bin/python3
"""Lighthouse's performance figures for the page served as it is put online (with its manifest,
worker and icon) against web_startup.py's bare page of the same size in the same web font:
Lighthouse's mobile default (a slow phone: 4x CPU throttling, slow 4G) and its desktop preset,
alternately, in Debian's Chromium.

    (cd bench && npm ci) && bench/lighthouse.py PATH/TO/quiborant.html [RUNS [FOLDER]]

Prints each run with the long tasks Lighthouse lists (their durations are its estimate on a slow
phone), then the medians. With FOLDER, every report is kept there with its Chromium trace.
"""
import json
import os
import pathlib
import statistics
import subprocess
import sys

HERE = pathlib.Path(__file__).resolve().parent
page_path = pathlib.Path(sys.argv[1]).resolve()
runs = int(sys.argv[2]) if len(sys.argv) > 2 else 3
kept = pathlib.Path(sys.argv[3]).resolve() if len(sys.argv) > 3 else None
sys.argv[1:] = [str(page_path)]
sys.path.insert(0, str(HERE))
import web_startup  # noqa: E402
import test_page  # noqa: E402  (its Chromium flags: headless, as root, nothing in the background)

LIGHTHOUSE = HERE / "node_modules" / ".bin" / "lighthouse"
PRESETS = ("mobile", "desktop")
METRICS = (("TBT", "total-blocking-time"), ("FCP", "first-contentful-paint"),
           ("LCP", "largest-contentful-paint"), ("SI", "speed-index"), ("TTI", "interactive"))
COLUMNS = ("score",) + tuple(name for name, _ in METRICS)


def lighthouse(url, preset, output):
    flags = [f for f in test_page.FLAGS if not f.startswith("--window-size")]
    command = [str(LIGHTHOUSE), url, "--quiet", "--output=json", f"--output-path={output}",
               "--only-categories=performance", "--chrome-flags=" + " ".join(flags)]
    if kept:
        command.append("--save-assets")
    if preset == "desktop":
        command.append("--preset=desktop")
    environment = dict(os.environ, CHROME_PATH=os.environ.get("QUIBORANT_CHROMIUM",
                                                              "/usr/bin/chromium"))
    subprocess.run(command, check=True, env=environment, stdout=subprocess.DEVNULL)
    report = json.loads(output.read_text(encoding="utf-8"))
    figures = {"score": report["categories"]["performance"]["score"] * 100}
    for name, audit in METRICS:
        figures[name] = report["audits"][audit]["numericValue"]
    long_tasks = report["audits"].get("long-tasks", {}).get("details", {}).get("items", [])
    figures["long tasks"] = [(task["url"].rsplit("/", 1)[-1], round(task["startTime"]),
                              round(task["duration"])) for task in long_tasks]
    return figures


def main():
    if not LIGHTHOUSE.exists():
        sys.exit(f"{LIGHTHOUSE} is missing: run `npm ci` in {HERE}")
    if kept:
        kept.mkdir(parents=True, exist_ok=True)
    with web_startup.served(page_path, "quiborant-lighthouse-") as (base, folder):
        results = {(preset, name): [] for preset in PRESETS for name in ("page", "bare")}
        for run in range(runs):
            for preset in PRESETS:
                for name, file in (("page", "quiborant.html"), ("bare", "bare.html")):
                    report = (kept or folder) / f"{name}-{preset}-{run + 1}.json"
                    figures = lighthouse(base + file, preset, report)
                    results[(preset, name)].append(figures)
                    print(f"run {run + 1} {preset:7} {name}: "
                          + ", ".join(f"{key} {figures[key]:.0f}" for key in COLUMNS)
                          + (f"; long tasks (file, start ms, ms): {figures['long tasks']}"
                             if figures["long tasks"] else ""), flush=True)
        print(f"\nMedians of {runs} (score; times in ms):")
        for preset in PRESETS:
            for name in ("page", "bare"):
                row = results[(preset, name)]
                print(f"{preset:7} {name}: " + ", ".join(
                    f"{key} {statistics.median(r[key] for r in row):.0f}" for key in COLUMNS))


if __name__ == "__main__":
    main()
