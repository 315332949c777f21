#!/usr/bin/python3
"""The main thread's tasks as the page starts, served with its worker, against web_startup.py's
bare page, each start in a new headless Chromium (nothing compiled or cached yet), alternately.
Each task is measured in the thread's own CPU time from Chromium's trace, which a busy machine
stretches far less than the wall-clock durations Lighthouse reads. "At 4x" multiplies them by
Lighthouse's mobile slowdown: the longest task, and the blocking time (what each task holds the
thread past 50 ms, summed over the first 3 seconds).

    bench/web_tasks.py PATH/TO/quiborant.html [RUNS]

Prints, for each start, the tasks of 4 ms or more with what they spent most in, then medians.
"""
import json
import os
import pathlib
import shutil
import statistics
import sys
import tempfile
import time

HERE = pathlib.Path(__file__).resolve().parent
page_path = pathlib.Path(sys.argv[1]).resolve()
runs = int(sys.argv[2]) if len(sys.argv) > 2 else 5
sys.argv[1:] = [str(page_path)]
sys.path.insert(0, str(HERE))
import web_startup  # noqa: E402
import test_page  # noqa: E402
from selenium import webdriver  # noqa: E402
from selenium.webdriver.chrome.service import Service  # noqa: E402

CATEGORIES = "devtools.timeline,disabled-by-default-devtools.timeline,v8,loading"
# What a task's time is told by, beside its own duration.
DETAILS = ("ParseHTML", "EvaluateScript", "v8.compile", "RunMicrotasks", "FunctionCall",
           "FireIdleCallback", "FireAnimationFrame", "UpdateLayoutTree", "Layout", "Paint",
           "Decode Image", "MajorGC", "MinorGC", "RemoteFontLoaded", "EventDispatch")


def trace_start(url):
    """The trace events of the page's start, from a new browser."""
    options = webdriver.ChromeOptions()
    options.binary_location = os.environ.get("QUIBORANT_CHROMIUM", "/usr/bin/chromium")
    for flag in test_page.FLAGS:
        options.add_argument(flag)
    profile = tempfile.mkdtemp(prefix="quiborant-chromium-")
    options.add_argument(f"--user-data-dir={profile}")
    options.set_capability("goog:loggingPrefs", {"performance": "ALL"})
    options.add_experimental_option("perfLoggingPrefs", {
        "traceCategories": CATEGORIES, "enableNetwork": False, "enablePage": False})
    driver = os.environ.get("QUIBORANT_CHROMEDRIVER", "/usr/bin/chromedriver")
    browser = webdriver.Chrome(service=Service(driver), options=options)
    try:
        browser.get("about:blank")
        browser.get_log("performance")
        browser.get(url)
        time.sleep(3)
        browser.get("about:blank")
        messages = [json.loads(entry["message"])["message"]
                    for entry in browser.get_log("performance")]
    finally:
        browser.quit()
        shutil.rmtree(profile, ignore_errors=True)
    return [m["params"] for m in messages if m.get("method") == "Tracing.dataCollected"]


def tasks_of(events, url):
    """The page's main thread's tasks from its first parse on: start (ms), CPU time (ms) and
    what they spent most in."""
    parses = [e for e in events if e.get("name") == "ParseHTML"
              and e.get("args", {}).get("beginData", {}).get("url") == url]
    thread = (parses[0]["pid"], parses[0]["tid"])
    start = min(e["ts"] for e in parses)
    own = [e for e in events if (e.get("pid"), e.get("tid")) == thread and e.get("ph") == "X"]
    tasks = []
    for task in own:
        if task["name"] != "RunTask" or not start <= task["ts"] < start + 3_000_000:
            continue
        end = task["ts"] + task["dur"]
        inside = sorted((e for e in own if task["ts"] < e["ts"] < end and e["name"] in DETAILS
                         and e.get("tdur", 0) >= 300), key=lambda e: -e["tdur"])
        details = []
        for e in inside[:4]:
            data = e.get("args", {}).get("data", {})
            what = data.get("functionName") if e["name"] == "FunctionCall" else None
            details.append(f"{e['name']}{':' + what if what else ''} {e['tdur'] / 1000:.1f}")
        tasks.append(((task["ts"] - start) / 1000, task.get("tdur", task["dur"]) / 1000,
                      ", ".join(details)))
    return tasks


def main():
    with web_startup.served(page_path, "quiborant-tasks-") as (base, _):
        results = {"page": [], "bare": []}
        for run in range(runs):
            for name, file in (("page", "quiborant.html"), ("bare", "bare.html")):
                tasks = tasks_of(trace_start(base + file), base + file)
                longest = max(cpu for _, cpu, _ in tasks)
                blocking = sum(max(0.0, 4 * cpu - 50) for _, cpu, _ in tasks)
                total = sum(cpu for _, cpu, _ in tasks)
                results[name].append((total, longest, blocking))
                print(f"run {run + 1} {name}: CPU {total:.0f} ms, longest task {longest:.1f} ms,"
                      f" at 4x {4 * longest:.0f} ms, blocking at 4x {blocking:.0f} ms")
                for at, cpu, details in tasks:
                    if cpu >= 4:
                        print(f"    at {at:6.0f} ms: {cpu:5.1f} ms  {details}")
        print(f"\nMedians of {runs}:")
        for name, rows in results.items():
            total, longest, blocking = (statistics.median(column) for column in zip(*rows))
            print(f"{name}: CPU {total:.0f} ms, longest task {longest:.1f} ms (at 4x"
                  f" {4 * longest:.0f} ms), blocking at 4x {blocking:.0f} ms")


if __name__ == "__main__":
    main()
