#!/usr/bin/python3
"""Pictures of the page at each stage of an exercise, with a box open, and on a phone and a tablet.

    screenshots.py PATH/TO/quiborant.html OUTPUT_FOLDER
"""
import json
import pathlib
import shutil
import sys
import tempfile

from selenium.webdriver.common.by import By
from selenium.webdriver.support.ui import WebDriverWait

page_path = pathlib.Path(sys.argv.pop(1)).resolve()
out = pathlib.Path(sys.argv.pop(1))
sys.argv.append(str(page_path))
import test_page  # noqa: E402  (reads the page's path from the command line)


def shoot(width, height, name, actions, touch=False, media=(), prefs=None, style=""):
    """The page at that size after the actions: media are emulated media features (a contrast
    theme, the dark), prefs Chromium's text sizes, style a style sheet of the learner's."""
    profile = tempfile.mkdtemp(prefix="quiborant-shots-")
    if prefs:
        (pathlib.Path(profile) / "Default").mkdir()
        (pathlib.Path(profile) / "Default" / "Preferences").write_text(
            json.dumps({"webkit": {"webprefs": prefs}}))
    browser = test_page.start_browser("fr", profile, width)
    try:
        browser.set_window_size(width, height)
        # The picture is the page's viewport at exactly this size, whatever the browser's frame.
        browser.execute_cdp_cmd("Emulation.setDeviceMetricsOverride", {
            "width": width, "height": height, "deviceScaleFactor": 1, "mobile": touch})
        browser.execute_cdp_cmd("Emulation.setTouchEmulationEnabled", {"enabled": touch})
        browser.execute_cdp_cmd("Emulation.setEmulatedMedia", {
            "features": [{"name": name, "value": value} for name, value in media]})
        page = test_page.Page(browser)
        page.open()
        if style:
            browser.execute_script("""const sheet = document.createElement('style');
                                      sheet.textContent = arguments[0];
                                      document.head.append(sheet);""", style)
        for action in actions:
            if action == "open box":
                browser.find_element(By.ID, "valid").click()
                WebDriverWait(browser, 10).until(lambda b: page.box_open())
            else:
                page.play(action)
        browser.execute_script("document.activeElement.blur()")
        browser.save_screenshot(str(out / f"web-{name}.png"))
    finally:
        browser.quit()
        shutil.rmtree(profile, ignore_errors=True)


exercise = ["Button1", "Edit1 20", "Edit2 42"]
shoot(600, 360, "start", [])
shoot(600, 360, "product", exercise)
shoot(600, 360, "choice", exercise + ["valid"])
shoot(600, 360, "simplification", exercise + ["valid", "more", "Edit3 10", "Edit4 21"])
shoot(600, 360, "ended", exercise + ["valid", "more", "Edit3 10", "Edit4 21", "valid"])
shoot(600, 360, "box", exercise[:2] + ["Edit2 4x", "open box"])
shoot(360, 640, "phone", exercise + ["valid"], touch=True)
shoot(360, 640, "phone-box", exercise[:2] + ["Edit2 4x", "open box"], touch=True)
shoot(640, 360, "phone-sideways", exercise, touch=True)
shoot(768, 1024, "tablet", exercise + ["valid", "more", "Edit3 10", "Edit4 21", "Edit9 6",
                                       "Edit10 7", "Button3"], touch=True)
shoot(320, 560, "zoomed", exercise)
# What a learner sees with the settings low vision asks for.
whole = exercise + ["valid", "more", "Edit3 10", "Edit4 21", "Edit9 4096", "Edit10 4096", "Button3"]
forced = [("forced-colors", "active")]
dark = [("prefers-color-scheme", "dark")]
spacing = """* { line-height: 1.5 !important; letter-spacing: 0.12em !important;
                word-spacing: 0.16em !important; }
             p { margin-bottom: 2em !important; }"""
shoot(600, 360, "contrast-theme", whole, media=forced)
shoot(360, 640, "contrast-theme-phone", whole, touch=True, media=forced)
shoot(360, 640, "contrast-theme-dark-phone", whole, touch=True,
      media=forced + dark)
shoot(800, 900, "text-24px", whole, prefs={"default_font_size": 24})
shoot(320, 900, "text-24px-320", whole, prefs={"default_font_size": 24})
shoot(800, 800, "text-minimum-20px", whole, prefs={"minimum_font_size": 20})
shoot(800, 800, "text-spacing", whole, style=spacing)
shoot(600, 360, "dark", whole, media=dark)
shoot(360, 640, "dark-phone", whole, touch=True, media=dark)
shoot(600, 360, "more-contrast", whole, media=[("prefers-contrast", "more")])
