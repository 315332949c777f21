#!/usr/bin/python3
"""The web page's start, from disk in headless Chromium, against a bare page of the same size
that shows one line in the same web font, loaded alternately; then what a click costs.

    bench/web_startup.py PATH/TO/quiborant.html [ROUNDS]
"""
import base64
import contextlib
import functools
import http.server
import pathlib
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


def main():
    page_path = pathlib.Path(sys.argv[1]).resolve()
    rounds = int(sys.argv[2]) if len(sys.argv) > 2 else 30
    sys.argv[1:] = [str(page_path)]
    import test_page
    folder = pathlib.Path(tempfile.mkdtemp(prefix="quiborant-bench-"))
    profile = tempfile.mkdtemp(prefix="quiborant-chromium-")
    browser = test_page.start_browser("fr", profile)
    try:
        bare = folder / "bare.html"
        bare.write_text(bare_page(page_path.stat().st_size), encoding="utf-8")
        browser.set_script_timeout(120)
        times = {"quiborant.html": [], "bare.html": []}
        for _ in range(rounds):
            for name, path in (("quiborant.html", page_path), ("bare.html", bare)):
                browser.get("about:blank")
                browser.get(path.as_uri())
                times[name].append(browser.execute_async_script(READY))
        page, floor = (statistics.median(times[n]) for n in ("quiborant.html", "bare.html"))
        print(f"file: {page_path.stat().st_size / 1024:.0f} KB"
              f" (bare page {bare.stat().st_size / 1024:.0f} KB)")
        print(f"start until interactive, median of {rounds}: page {page:.1f} ms,"
              f" bare {floor:.1f} ms, ratio {page / floor:.2f}")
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
