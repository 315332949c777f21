#!/usr/bin/python3
"""The main thread's tasks as the page starts, served with its worker, against web_startup.py's
bare page, each start in a new headless Chromium (nothing compiled or cached yet), alternately.
Each task is measured in the thread's own CPU time from Chromium's trace, which a busy machine
stretches far less than the wall-clock durations Lighthouse reads. "At 4x" multiplies them by
Lighthouse's mobile slowdown: the longest task, and the blocking time (what each task holds the
thread past 50 ms, summed over the first 3 seconds).

    bench/web_tasks.py PATH/TO/quiborant.html [RUNS]
    bench/web_tasks.py --until-click PATH/TO/quiborant.html [RUNS]

Prints, for each start, the tasks of 4 ms or more with what they spent most in, then medians.

With --until-click, each start is the page's from disk, served (a first visit) and started from
its installed copy, with web_startup.py's clicking on "Nouveau calcul": what the browser fetched
and what the worker did (registered, started, installed, checked, asked to refresh), from the
navigation until that click worked and in the second after, and the CPU time of the page's main
thread and of its worker's thread in each; then medians.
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
to_the_click = "--until-click" in sys.argv
if to_the_click:
    sys.argv.remove("--until-click")
page_path = pathlib.Path(sys.argv[1]).resolve()
runs = int(sys.argv[2]) if len(sys.argv) > 2 else 5
sys.argv[1:] = [str(page_path)]
sys.path.insert(0, str(HERE))
import web_startup  # noqa: E402
import test_page  # noqa: E402
from selenium import webdriver  # noqa: E402
from selenium.webdriver.chrome.service import Service  # noqa: E402

CATEGORIES = ("devtools.timeline,disabled-by-default-devtools.timeline,v8,loading,ServiceWorker,"
              "blink.user_timing")
# What a task's time is told by, beside its own duration.
DETAILS = ("ParseHTML", "EvaluateScript", "v8.compile", "RunMicrotasks", "FunctionCall",
           "FireIdleCallback", "FireAnimationFrame", "UpdateLayoutTree", "Layout", "Paint",
           "Decode Image", "MajorGC", "MinorGC", "RemoteFontLoaded", "EventDispatch")


def new_browser():
    """A new headless Chromium whose performance log takes Chromium's trace: with its profile."""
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
    return webdriver.Chrome(service=Service(driver), options=options), profile


def traced(browser, load):
    """The trace events of what load() does in the browser, and what load() gives."""
    browser.get("about:blank")
    browser.get_log("performance")
    given = load()
    browser.get("about:blank")
    messages = [json.loads(entry["message"])["message"]
                for entry in browser.get_log("performance")]
    return [m["params"] for m in messages if m.get("method") == "Tracing.dataCollected"], given


def trace_start(url):
    """The trace events of the page's start, from a new browser."""
    browser, profile = new_browser()
    try:
        def load():
            browser.get(url)
            time.sleep(3)
        events, _ = traced(browser, load)
    finally:
        browser.quit()
        shutil.rmtree(profile, ignore_errors=True)
    return events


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


# What the worker and the browser do for it, by the trace event that marks it.
WORKER = {"WebServiceWorkerProviderImpl::RegisterServiceWorker": "registered",
          "EmbeddedWorkerInstance::Start": "worker started",
          "ServiceWorkerGlobalScope::DispatchInstallEvent": "installing",
          "ServiceWorkerGlobalScope::DispatchFetchEventInternal": "fetch event",
          "ServiceWorkerGlobalScope::DispatchExtendableMessageEvent": "asked to refresh",
          "ServiceWorkerUpdateChecker::Start": "its script checked"}


def until_click(events, url, worked):
    """What happened from the navigation to url until the click worked (ms from the
    navigation) and in the second after: the requests, what the worker did, and the CPU time of
    the page's main thread and of the worker's thread before and after."""
    names = {(e["pid"], e["tid"]): e["args"]["name"] for e in events
             if e.get("ph") == "M" and e.get("name") == "thread_name"}
    starts = [e for e in events if e.get("name") == "navigationStart"
              and e["args"].get("data", {}).get("documentLoaderURL", "").startswith(url)]
    zero = starts[0]["ts"]
    main = (starts[0]["pid"], starts[0]["tid"])
    seen, cpu = [], {"page": [0.0, 0.0], "worker": [0.0, 0.0]}
    for e in sorted(events, key=lambda e: e.get("ts", 0)):
        at = (e.get("ts", 0) - zero) / 1000
        if not 0 <= at < worked + 1000:
            continue
        thread = (e.get("pid"), e.get("tid"))
        where = "page" if thread == main else (
            "worker" if names.get(thread) == "ServiceWorker thread" else "browser")
        if e.get("name") == "ResourceSendRequest":
            address = e["args"]["data"]["url"]
            what = "data: (the font)" if address.startswith("data:") else address.rsplit("/", 1)[-1]
            seen.append((at, f"{where} fetched {what}"))
        elif e.get("name") in WORKER and e.get("ph") in ("X", "B", "I"):
            seen.append((at, WORKER[e["name"]]))
        elif e.get("name") == "RunTask" and e.get("ph") == "X" and where != "browser":
            cpu[where][at >= worked] += e.get("tdur", e["dur"]) / 1000
    return seen, cpu


def trace_until_click(way, base):
    """One start of the page, from a new browser, with web_startup.py's clicking: the trace's
    account (until_click) and when the click worked."""
    browser, profile = new_browser()
    try:
        browser.set_script_timeout(60)
        url = page_path.as_uri() if way == "from disk" else base + "quiborant.html"
        if way == "installed":
            web_startup.install(browser, url)
        browser.execute_cdp_cmd("Page.addScriptToEvaluateOnNewDocument",
                                {"source": web_startup.CLICKING})

        def load():
            browser.get(url)
            worked = browser.execute_async_script(web_startup.CLICK_WORKED)
            time.sleep(1.5)
            return worked
        events, worked = traced(browser, load)
    finally:
        browser.quit()
        shutil.rmtree(profile, ignore_errors=True)
    return until_click(events, url, worked) + (worked,)


def main_until_click():
    ways = ("from disk", "served", "installed")
    results = {way: [] for way in ways}
    for run in range(runs):
        for way in ways:
            # A new origin each time, as web_startup.py's rounds have it.
            with web_startup.served(page_path, "quiborant-tasks-") as (base, _):
                seen, cpu, worked = trace_until_click(way, base)
            results[way].append((worked, cpu["page"][0], cpu["worker"][0], cpu["page"][1],
                                 cpu["worker"][1]))
            print(f"run {run + 1} {way}: the click worked at {worked:.1f} ms; CPU before it:"
                  f" page {cpu['page'][0]:.1f} ms, worker {cpu['worker'][0]:.1f} ms; in the"
                  f" second after: page {cpu['page'][1]:.1f} ms, worker {cpu['worker'][1]:.1f} ms")
            for label, rows in (("before the click", [r for r in seen if r[0] < worked]),
                                ("after", [r for r in seen if r[0] >= worked])):
                listed = "; ".join(f"{what} at {at:.0f}" for at, what in rows)
                print(f"    {label}: {listed or 'nothing'}")
    print(f"\nMedians of {runs} (ms):")
    for way, rows in results.items():
        worked, page, worker, page_after, worker_after = (statistics.median(c) for c in zip(*rows))
        print(f"{way}: the click worked at {worked:.1f}; CPU before it: page {page:.1f},"
              f" worker {worker:.1f}; in the second after: page {page_after:.1f},"
              f" worker {worker_after:.1f}")


def main():
    if to_the_click:
        return main_until_click()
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
