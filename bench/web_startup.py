#!/usr/bin/python3
"""The web page's start in headless Chromium, from disk and served over http://127.0.0.1 as a
school puts it online (with its manifest, worker and icon, by a static server of this script's
own), loaded alternately with two floors, each from disk and served too:
- start until interactive, against a bare page of the same size that shows one line in the same
  web font;
- navigation until a click on "Nouveau calcul" works (clicked after each change the parser makes
  and every millisecond, from the moment it is there, until the exercise is drawn), against the
  page's own window: the page with its scripts taken out (the module's bytes kept, as data) and
  one line that answers that click;
then what a click costs.

    bench/web_startup.py PATH/TO/quiborant.html [OTHER/quiborant.html...] [ROUNDS]

Served, each round is a first visit: its pages come from a server on a new port, an origin where
nothing is registered or kept yet. "Installed" starts the page at an origin where its worker was
installed before the rounds, from the worker's copy, as every start after the first. The floors
are served beside the pages, outside their workers' scope. Each page's served figures are
compared with the served floors, its figures from disk with the floors from disk.

Further pages (another build of the page, say) are loaded in the same rounds, against the same
floors, made from the first page; each is served with the manifest, worker and icon beside it.
"""
import base64
import contextlib
import functools
import http.server
import os
import pathlib
import re
import shutil
import statistics
import sys
import tempfile
import threading
import time

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parent.parent / "tests" / "web"))

FONT = pathlib.Path("/usr/share/fonts-comic-neue/woff2/ComicNeue-Regular.woff2")


def bare_page(size):
    font = base64.b64encode(FONT.read_bytes()).decode()
    text = f"""<!doctype html><html lang="fr"><head><meta charset="utf-8"><title>bare</title>
<style>@font-face {{ font-family: "Comic Neue"; src: url(data:font/woff2;base64,{font}); }}
body {{ font: 13px "Comic Neue"; }}</style></head><body>
<div>Entraînez-vous à calculer des produits de fractions.</div>
<script>document.fonts.load('13px "Comic Neue"').then(() => performance.mark("quiborant-ready"));
</script><!--"""
    return text + "x" * max(0, size - len(text.encode()) - 20) + "--></body></html>\n"


def floor_page(page):
    """The page's own window: its text with every script taken out but the module's bytes, which
    are data, and one line that answers a click on "Nouveau calcul" as the page's draw shows."""
    text = re.sub(r"<script>.*?</script>\n?", "", page, flags=re.S)
    answer = ('<script>document.getElementById("Button1").addEventListener("click", () => {'
              ' document.getElementById("Numer1").textContent = "2"; });</script>\n')
    return text.replace("</body>", answer + "</body>")


class Quiet(http.server.SimpleHTTPRequestHandler):
    def log_message(self, *args):
        pass


@contextlib.contextmanager
def serving(folder):
    """The folder served on a new port of 127.0.0.1, a new origin: yields its address."""
    server = http.server.ThreadingHTTPServer(
        ("127.0.0.1", 0), functools.partial(Quiet, directory=str(folder)))
    threading.Thread(target=server.serve_forever, kwargs={"poll_interval": 0.05},
                     daemon=True).start()
    try:
        yield f"http://127.0.0.1:{server.server_address[1]}/"
    finally:
        server.shutdown()
        server.server_close()


def put_online(page_path, folder):
    """The page as it is put online, with its manifest, worker and icon, into the folder."""
    folder.mkdir(parents=True, exist_ok=True)
    for name in ("quiborant.webmanifest", "quiborant-sw.js", "quiborant-256.png"):
        shutil.copy(page_path.parent / name, folder / name)
    shutil.copy(page_path, folder / "quiborant.html")


@contextlib.contextmanager
def served(page_path, prefix):
    """The page as it is put online and the bare page of its size as bare.html, in a folder of
    their own served on 127.0.0.1: yields the folder's address and the folder."""
    folder = pathlib.Path(tempfile.mkdtemp(prefix=prefix))
    try:
        put_online(page_path, folder)
        (folder / "bare.html").write_text(bare_page(page_path.stat().st_size), encoding="utf-8")
        with serving(folder) as base:
            yield base, folder
    finally:
        shutil.rmtree(folder, ignore_errors=True)


READY = """const done = arguments[0];
(function wait() {
  const mark = performance.getEntriesByName("quiborant-ready")[0];
  if (mark) document.fonts.ready.then(() => done(mark.startTime)); else setTimeout(wait, 5);
})();"""

# Injected before the page's own scripts: a click on "Nouveau calcul" from the moment it is in the
# page, after every change the parser makes and every millisecond, until one works (the first
# fraction is drawn); when, from the navigation. Clicks more often would cost the page's start
# itself, where a page keeps them.
CLICKING = """if (location.href !== "about:blank") {
  const drawn = () => {
    const number = document.getElementById("Numer1");
    if (number && number.textContent !== "" && window.quiborantClickWorked === undefined)
      window.quiborantClickWorked = performance.now();
  };
  const click = () => {
    drawn();
    if (window.quiborantClickWorked === undefined) {
      document.getElementById("Button1")?.click();
      drawn();
    }
  };
  new MutationObserver(click)
    .observe(document, {childList: true, subtree: true, characterData: true});
  let last = -1;
  const channel = new MessageChannel();
  channel.port1.onmessage = () => {
    drawn();
    if (window.quiborantClickWorked !== undefined)
      return;
    if (performance.now() - last >= 1) {
      last = performance.now();
      click();
    }
    channel.port2.postMessage(0);
  };
  channel.port2.postMessage(0);
}"""

CLICK_WORKED = """const done = arguments[0];
(function wait() {
  if (window.quiborantClickWorked !== undefined) done(window.quiborantClickWorked);
  else setTimeout(wait, 5);
})();"""

# Real clicks on the buttons, timed around the handler, then again once the page has been laid
# out for what the handler changed (a browser gives times to a tenth of a millisecond here).
CLICKS = """const done = arguments[0];
const element = (name) => document.getElementById(name);
element("Edit9").value = "123";
element("Edit10").value = "456";
element("Edit12").value = "1";
element("Edit13").value = "3";
const handled = {Button1: [], Button3: [], Button4: []};
const laidOut = {Button1: [], Button3: [], Button4: []};
(async () => {
  for (let i = 0; i < 2000; ++i) {
    for (const name of Object.keys(handled)) {
      const start = performance.now();
      element(name).click();
      const end = performance.now();
      element("Fm").getBoundingClientRect();
      handled[name].push(end - start);
      laidOut[name].push(performance.now() - start);
    }
    if (i % 20 === 0)
      await new Promise((resolve) => setTimeout(resolve, 0));
  }
  done({handled, laidOut});
})();"""


def spread(times):
    ordered = sorted(times)
    return (f"median {statistics.median(ordered) * 1000:.0f} µs,"
            f" 99th percentile {ordered[int(len(ordered) * 0.99)] * 1000:.0f} µs,"
            f" mean {statistics.fmean(ordered) * 1000:.0f} µs")


def alternately(browser, site, pages, rounds, script):
    """Each page loaded in turn, rounds times, each round's served pages from a new origin:
    the medians of what script gives for each. pages maps a name to its address, made from the
    round's origin. What a served page does once it has been measured (its install, its worker's
    refresh, which the page may leave until a click has worked and the browser is idle) is given
    half a second to end before the next page loads."""
    times = {name: [] for name in pages}
    for _ in range(rounds):
        with serving(site) as origin:
            for name, address in pages.items():
                browser.get("about:blank")
                url = address(origin)
                browser.get(url)
                times[name].append(browser.execute_async_script(script))
                if not url.startswith("file:"):
                    time.sleep(0.5)
    return {name: statistics.median(row) for name, row in times.items()}


def compared(what, rounds, medians, floors):
    """The medians, each page's against its floor (floors maps a page's name to its floor's)."""
    print(f"{what}, median of {rounds}:")
    for name, median in medians.items():
        floor = floors.get(name)
        ratio = f", ratio {median / medians[floor]:.2f}" if floor else ""
        print(f"    {name}: {median:.1f} ms{ratio}")


# Until the page's worker has kept a whole copy: each of its files in one cache.
INSTALLED = """const done = arguments[0];
navigator.serviceWorker.ready.then(async function kept() {
  for (const name of await caches.keys())
    if ((await (await caches.open(name)).keys()).length === 3)
      return done(true);
  setTimeout(kept, 50);
});"""


def install(browser, address):
    """The page installed by its worker at that address, as a learner's first start leaves it:
    opened, a click on "Nouveau calcul", and the copy kept."""
    browser.get("about:blank")
    browser.get(address)
    browser.execute_async_script(READY)
    browser.execute_script('document.getElementById("Button1").click()')
    browser.execute_async_script(INSTALLED)


def load():
    return "load average " + ", ".join(f"{figure:.1f}" for figure in os.getloadavg())


def main():
    numbers = [a for a in sys.argv[1:] if a.isdigit()]
    rounds = int(numbers[0]) if numbers else 30
    paths = [pathlib.Path(a).resolve() for a in sys.argv[1:] if not a.isdigit()]
    page_path = paths[0]
    sys.argv[1:] = [str(page_path)]
    import test_page
    folder = pathlib.Path(tempfile.mkdtemp(prefix="quiborant-bench-"))
    profile = tempfile.mkdtemp(prefix="quiborant-chromium-")
    browser = test_page.start_browser("fr", profile)
    try:
        # The floors at the top of the folder, each page in a folder of its own below, which is
        # its worker's scope.
        bare = folder / "bare.html"
        bare.write_text(bare_page(page_path.stat().st_size), encoding="utf-8")
        floor = folder / "floor.html"
        floor.write_text(floor_page(page_path.read_text(encoding="utf-8")), encoding="utf-8")
        names = [str(path) if len(paths) > 1 else path.name for path in paths]
        for at, path in enumerate(paths):
            put_online(path, folder / str(at))
        browser.set_script_timeout(120)
        print(f"file: {page_path.stat().st_size / 1024:.0f} KB"
              f" (bare page {bare.stat().st_size / 1024:.0f} KB,"
              f" the page's window {floor.stat().st_size / 1024:.0f} KB); {load()}")
        with serving(folder) as kept:
            for at in range(len(paths)):
                install(browser, f"{kept}{at}/quiborant.html")

            def ways(floor_name, floor_file):
                """Each page from disk, served and installed, then the floor from disk and
                served: their addresses, and each page's floor."""
                pages, floors = {}, {}
                for at, (name, path) in enumerate(zip(names, paths)):
                    pages[f"{name} from disk"] = lambda _, path=path: path.as_uri()
                    pages[f"{name} served"] = lambda origin, at=at: f"{origin}{at}/quiborant.html"
                    pages[f"{name} installed"] = lambda _, at=at: f"{kept}{at}/quiborant.html"
                    floors |= {f"{name} from disk": f"{floor_name} from disk",
                               f"{name} served": f"{floor_name} served",
                               f"{name} installed": f"{floor_name} served"}
                pages[f"{floor_name} from disk"] = lambda _: (folder / floor_file).as_uri()
                pages[f"{floor_name} served"] = lambda origin: origin + floor_file
                return pages, floors

            pages, floors = ways("bare page", "bare.html")
            compared("start until interactive", rounds,
                     alternately(browser, folder, pages, rounds, READY), floors)
            added = browser.execute_cdp_cmd("Page.addScriptToEvaluateOnNewDocument",
                                            {"source": CLICKING})
            try:
                pages, floors = ways("its window", "floor.html")
                compared('navigation until a click on "Nouveau calcul" works', rounds,
                         alternately(browser, folder, pages, rounds, CLICK_WORKED), floors)
            finally:
                browser.execute_cdp_cmd("Page.removeScriptToEvaluateOnNewDocument",
                                        {"identifier": added["identifier"]})
        print(load())
        browser.get("about:blank")
        browser.get(page_path.as_uri())
        browser.execute_async_script(READY)
        clicks = browser.execute_async_script(CLICKS)
        labels = {"Button1": "Nouveau calcul", "Button3": "multiplication", "Button4": "division"}
        for name, label in labels.items():
            print(f"{label}: handler {spread(clicks['handled'][name])};"
                  f" with the layout {spread(clicks['laidOut'][name])}")
    finally:
        browser.quit()
        shutil.rmtree(profile, ignore_errors=True)
        shutil.rmtree(folder, ignore_errors=True)


if __name__ == "__main__":
    main()
