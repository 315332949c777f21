#!/usr/bin/python3
"""Every element's box and computed style, at each layout the page's touch tests use and at each
stage of an exercise, as one JSON document: two builds of the page compared with it show what a
change of style did to what a learner sees.

    bench/page_styles.py PATH/TO/quiborant.html > before.json
    bench/page_styles.py PATH/TO/quiborant.html > after.json
    bench/page_styles.py --compare before.json after.json

Debian's headless Chromium through Selenium, as tests/web/test_page.py drives it.
"""
import json
import os
import pathlib
import shutil
import sys
import tempfile

from selenium import webdriver
from selenium.webdriver.chrome.service import Service
from selenium.webdriver.common.by import By
from selenium.webdriver.common.keys import Keys
from selenium.webdriver.support.ui import WebDriverWait

# width, height, device scale, touch: the desktop, the phones and tablets, a zoomed desktop.
LAYOUTS = {
    "desktop 800": (800, 600, 1, False),
    "phone 360 x 640": (360, 640, 1, True),
    "phone 640 x 360": (640, 360, 1, True),
    "tablet 768 x 1024": (768, 1024, 1, True),
    "tablet 1024 x 768": (1024, 768, 1, True),
    "zoomed 512 at 2x": (512, 700, 2, False),
    "zoomed 320 at 4x": (320, 700, 4, False),
}
# The stages, each reached by the actions before it: the start, the product typed, the choice,
# the simplified fraction asked for, the calculators with long results, a box open.
STAGES = {
    "start": [],
    "product": ["Button1", "Edit1 20", "Edit2 42"],
    "choice": ["valid"],
    "simplification": ["more", "Edit3 10", "Edit4 21"],
    "calculators": ["Edit9 -2147483648", "Edit10 2147483647", "Button3", "Edit12 1",
                    "Edit13 3", "Button4"],
    "box": ["Edit12 x", "Button4"],
}
DUMP = """
const out = {};
let n = 0;
for (const e of document.querySelectorAll('body *')) {
  const key = (e.id || e.tagName.toLowerCase() + '.' + (n++));
  const r = e.getBoundingClientRect();
  const style = getComputedStyle(e);
  const computed = {};
  for (const p of style)
    computed[p] = style.getPropertyValue(p);
  for (const pseudo of ['::before', '::backdrop']) {
    const s = getComputedStyle(e, pseudo);
    if (s.content && s.content !== 'none' || pseudo === '::backdrop' && e.open)
      for (const p of s)
        computed[pseudo + p] = s.getPropertyValue(p);
  }
  out[key] = {box: [r.left, r.top, r.width, r.height], style: computed};
}
return out;
"""


def dump(page):
    options = webdriver.ChromeOptions()
    options.binary_location = os.environ.get("QUIBORANT_CHROMIUM", "/usr/bin/chromium")
    for flag in ("--headless", "--no-sandbox", "--disable-gpu", "--no-first-run",
                 "--disable-background-networking", "--disable-component-update",
                 "--disable-sync", "--window-size=800,600", "--lang=fr"):
        options.add_argument(flag)
    profile = tempfile.mkdtemp(prefix="quiborant-styles-")
    options.add_argument(f"--user-data-dir={profile}")
    browser = webdriver.Chrome(service=Service(os.environ.get("QUIBORANT_CHROMEDRIVER",
                                                              "/usr/bin/chromedriver")),
                               options=options)
    result = {}
    try:
        for layout, (width, height, scale, touch) in LAYOUTS.items():
            browser.execute_cdp_cmd("Emulation.setDeviceMetricsOverride", {
                "width": width, "height": height, "deviceScaleFactor": scale, "mobile": touch})
            browser.execute_cdp_cmd("Emulation.setTouchEmulationEnabled", {
                "enabled": touch, "maxTouchPoints": 5 if touch else 1})
            browser.get("about:blank")
            browser.get(pathlib.Path(page).resolve().as_uri() + "#draw=1,5,1,4&hold=0")
            WebDriverWait(browser, 30, poll_frequency=0.02).until(lambda b: b.execute_script(
                "return document.documentElement.dataset.ready === 'true'"))
            for stage, actions in STAGES.items():
                for action in actions:
                    name, _, text = action.partition(" ")
                    element = browser.find_element(By.ID, name)
                    if name.startswith("Edit"):
                        element.clear()
                        element.send_keys(text)
                    else:
                        browser.execute_script("arguments[0].scrollIntoView()", element)
                        element.click()
                    # Every box but the last stage's is closed.
                    while stage != "box" and browser.execute_script(
                            "return document.getElementById('box').open"):
                        browser.switch_to.active_element.send_keys(Keys.ENTER)
                # The page at rest (a control the focus left has gone), at its top.
                WebDriverWait(browser, 10, poll_frequency=0.02).until(lambda b: b.execute_script(
                    "return document.documentElement.dataset.busy !== 'true'"
                    " || document.getElementById('box').open"))
                browser.execute_script("scrollTo(0, 0); document.activeElement.blur()")
                result[f"{layout}, {stage}"] = browser.execute_script(DUMP)
    finally:
        browser.quit()
        shutil.rmtree(profile, ignore_errors=True)
    return result


def compare(before, after):
    """Prints every difference of a standard property or a box, and each change of a custom
    property once, with how many elements it touched; returns how many differences of the
    first kind there are."""
    differences = 0
    custom = {}
    for view in sorted(set(before) | set(after)):
        a, b = before.get(view, {}), after.get(view, {})
        for key in sorted(set(a) | set(b)):
            if key not in a or key not in b:
                print(f"{view}: {key} {'added' if key in b else 'removed'}")
                differences += 1
                continue
            if a[key]["box"] != b[key]["box"]:
                print(f"{view}: {key} box {a[key]['box']} -> {b[key]['box']}")
                differences += 1
            sa, sb = a[key]["style"], b[key]["style"]
            for p in sorted(set(sa) | set(sb)):
                if sa.get(p) != sb.get(p):
                    if p.lstrip(":").partition("--")[1] and "--" in p:
                        change = (p[p.index("--"):], sa.get(p), sb.get(p))
                        custom[change] = custom.get(change, 0) + 1
                        continue
                    print(f"{view}: {key} {p}: {sa.get(p)!r} -> {sb.get(p)!r}")
                    differences += 1
    for (p, old, new), times in sorted(custom.items(), key=lambda item: str(item[0])):
        print(f"custom property {p}: {old!r} -> {new!r} ({times} elements)")
    print(f"{differences} differences of a box or a standard property")
    return differences


if __name__ == "__main__":
    if sys.argv[1:2] == ["--compare"]:
        with open(sys.argv[2]) as a, open(sys.argv[3]) as b:
            sys.exit(1 if compare(json.load(a), json.load(b)) else 0)
    json.dump(dump(sys.argv[1]), sys.stdout)
