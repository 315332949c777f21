#!/usr/bin/python3
"""Lighthouse's performance figures for the page served as it is put online (with its manifest,
worker and icon) against web_startup.py's bare page of the same size in the same web font:
Lighthouse's mobile default (a slow phone: 4x CPU throttling, slow 4G) and its desktop preset,
alternately, in Debian's Chromium.

    (cd bench && npm ci) && bench/lighthouse.py PATH/TO/quiborant.html [RUNS [FOLDER]]

Prints each run with the long tasks Lighthouse lists (their durations are its estimate on a slow
phone), then the medians. With FOLDER, every report is kept there with its Chromium trace.
"""
import functools
import http.server
import json
import os
import pathlib
import shutil
import statistics
import subprocess
import sys
import tempfile
import threading

HERE = pathlib.Path(__file__).resolve().parent
page_path = pathlib.Path(sys.argv[1]).resolve()
runs = int(sys.argv[2]) if len(sys.argv) > 2 else 3
kept = pathlib.Path(sys.argv[3]).resolve() if len(sys.argv) > 3 else None
sys.argv[1:] = [str(page_path)]
sys.path.insert(0, str(HERE))
import web_startup  # noqa: E402
import test_page  # noqa: E402  (its Chromium flags: headless, as root, nothing in the background)

LIGHTHOUSE = HERE / "node_modules" / ".bin" / "lighthouse"
FILES = ("quiborant.webmanifest", "quiborant-sw.js", "quiborant-256.png")
PRESETS = ("mobile", "desktop")
METRICS = (("TBT", "total-blocking-time"), ("FCP", "first-contentful-paint"),
           ("LCP", "largest-contentful-paint"), ("SI", "speed-index"), ("TTI", "interactive"))
COLUMNS = ("score",) + tuple(name for name, _ in METRICS)


class Quiet(http.server.SimpleHTTPRequestHandler):
    def log_message(self, *args):
        pass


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
    folder = pathlib.Path(tempfile.mkdtemp(prefix="quiborant-lighthouse-"))
    server = http.server.ThreadingHTTPServer(
        ("127.0.0.1", 0), functools.partial(Quiet, directory=str(folder)))
    threading.Thread(target=server.serve_forever, daemon=True).start()
    try:
        shutil.copy(page_path, folder / "quiborant.html")
        for name in FILES:
            shutil.copy(page_path.parent / name, folder / name)
        (folder / "bare.html").write_text(web_startup.bare_page(page_path.stat().st_size),
                                          encoding="utf-8")
        base = f"http://127.0.0.1:{server.server_address[1]}/"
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
    finally:
        server.shutdown()
        server.server_close()
        shutil.rmtree(folder, ignore_errors=True)


if __name__ == "__main__":
    main()
