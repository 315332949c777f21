#!/usr/bin/python3
"""The web page's start, from disk in headless Chromium, loaded alternately with two floors:
- start until interactive, against a bare page of the same size that shows one line in the same
  web font;
- navigation until a click on "Nouveau calcul" works (clicked at every task from the moment it is
  there, until the exercise is drawn), against the page's own window: the page with its scripts
  taken out (the module's bytes kept, as data) and one line that answers that click;
then what a click costs.

    bench/web_startup.py PATH/TO/quiborant.html [OTHER/quiborant.html...] [ROUNDS]

Further pages (another build of the page, say) are loaded in the same rounds, against the same
floors, made from the first page.
"""
import base64
import contextlib
import functools
import http.server
import pathlib
import re
import shutil
import statistics
import sys
import tempfile
import threading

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
def served(page_path, prefix):
    """The page as it is put online (with its manifest, worker and icon) and the bare page of its
    size as bare.html, in a folder of their own served on 127.0.0.1: yields the folder's address
    and the folder."""
    folder = pathlib.Path(tempfile.mkdtemp(prefix=prefix))
    server = http.server.ThreadingHTTPServer(
        ("127.0.0.1", 0), functools.partial(Quiet, directory=str(folder)))
    threading.Thread(target=server.serve_forever, daemon=True).start()
    try:
        for name in ("quiborant.webmanifest", "quiborant-sw.js", "quiborant-256.png"):
            shutil.copy(page_path.parent / name, folder / name)
        shutil.copy(page_path, folder / "quiborant.html")
        (folder / "bare.html").write_text(bare_page(page_path.stat().st_size), encoding="utf-8")
        yield f"http://127.0.0.1:{server.server_address[1]}/", folder
    finally:
        server.shutdown()
        server.server_close()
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
CLICKING = """if (location.protocol === "file:") {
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


def alternately(browser, pages, rounds, script):
    """Each page loaded in turn, rounds times: the medians of what script gives for each."""
    times = {name: [] for name in pages}
    for _ in range(rounds):
        for name, path in pages.items():
            browser.get("about:blank")
            browser.get(path.as_uri())
            times[name].append(browser.execute_async_script(script))
    return {name: statistics.median(row) for name, row in times.items()}


def compared(what, rounds, medians, floor):
    print(f"{what}, median of {rounds}:")
    for name, median in medians.items():
        ratio = f", ratio {median / medians[floor]:.2f}" if name != floor else ""
        print(f"    {name}: {median:.1f} ms{ratio}")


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
        bare = folder / "bare.html"
        bare.write_text(bare_page(page_path.stat().st_size), encoding="utf-8")
        floor = folder / "floor.html"
        floor.write_text(floor_page(page_path.read_text(encoding="utf-8")), encoding="utf-8")
        pages = {str(path) if len(paths) > 1 else path.name: path for path in paths}
        browser.set_script_timeout(120)
        print(f"file: {page_path.stat().st_size / 1024:.0f} KB"
              f" (bare page {bare.stat().st_size / 1024:.0f} KB,"
              f" the page's window {floor.stat().st_size / 1024:.0f} KB)")
        compared("start until interactive", rounds,
                 alternately(browser, pages | {"bare page": bare}, rounds, READY), "bare page")
        added = browser.execute_cdp_cmd("Page.addScriptToEvaluateOnNewDocument",
                                        {"source": CLICKING})
        try:
            compared('navigation until a click on "Nouveau calcul" works', rounds,
                     alternately(browser, pages | {"its window": floor}, rounds, CLICK_WORKED),
                     "its window")
        finally:
            browser.execute_cdp_cmd("Page.removeScriptToEvaluateOnNewDocument",
                                    {"identifier": added["identifier"]})
        browser.get("about:blank")
        browser.get(page_path.as_uri())
        browser.execute_async_script(READY)
        clicks = browser.execute_async_script(CLICKS)
        names = {"Button1": "Nouveau calcul", "Button3": "multiplication", "Button4": "division"}
        for name, label in names.items():
            print(f"{label}: handler {spread(clicks['handled'][name])};"
                  f" with the layout {spread(clicks['laidOut'][name])}")
    finally:
        browser.quit()
        shutil.rmtree(profile, ignore_errors=True)
        shutil.rmtree(folder, ignore_errors=True)


if __name__ == "__main__":
    main()
