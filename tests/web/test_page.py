#!/usr/bin/python3
"""The web page in Debian's headless Chromium, where a check needs Chromium's DevTools protocol
or Chromium alone: a huge paste, both decimal separators, the page from disk, the phone's width,
the installed application offline and Chromium's accessibility tree. The whole exercises, the
window, the boxes and the keyboard are checked in every engine by test_engines.mjs.

    test_page.py PATH/TO/quiborant.html
"""
import base64
import functools
import http.server
import json
import os
import pathlib
import shutil
import sys
import tempfile
import threading
import time
import unittest
import urllib.parse

from selenium import webdriver
from selenium.webdriver.chrome.service import Service
from selenium.webdriver.common.action_chains import ActionChains
from selenium.webdriver.common.by import By
from selenium.webdriver.common.keys import Keys
from selenium.webdriver.support.ui import WebDriverWait

PAGE = pathlib.Path(sys.argv.pop(1) if len(sys.argv) > 1 else "quiborant.html").resolve()
SCRIPTS = json.loads((pathlib.Path(__file__).resolve().parent.parent / "scripts" / "exercises.json")
                     .read_text(encoding="utf-8"))
DRAW = "#draw=" + ",".join(str(n) for n in SCRIPTS["draw"])
# With no hold for a control leaving the accessibility tree, where a test reads no such tree.
QUICK = DRAW + "&hold=0"

# Chromium headless as root, with nothing running in the background that reaches the network.
FLAGS = ("--headless", "--no-sandbox", "--disable-gpu", "--disable-quic", "--no-first-run",
         "--disable-background-networking", "--disable-component-update", "--disable-sync",
         "--window-size=800,600")

NAMES = ("Label1", "Label2", "Label3", "Label5", "Numer1", "Denom1", "Numer2", "Denom2", "Label6",
         "sign1", "sign2", "Label11", "Label13", "Edit1", "Button1", "Button2", "Edit2", "Edit3",
         "Edit4", "valid", "sos", "Label12", "Label10", "Button3", "Edit9", "Edit10", "Edit11",
         "GroupBox1", "Label14", "Label15", "Button4", "Edit12", "Edit13", "Edit14", "more",
         "nomore")

ISOLATES = str.maketrans("", "", "\u2068\u2069")


def start_browser(language, profile, width=800, page_load="normal"):
    options = webdriver.ChromeOptions()
    options.page_load_strategy = page_load
    options.binary_location = os.environ.get("QUIBORANT_CHROMIUM", "/usr/bin/chromium")
    for flag in FLAGS:
        options.add_argument(flag)
    options.add_argument(f"--window-size={width},600")
    options.add_argument(f"--user-data-dir={profile}")
    options.add_argument(f"--lang={language}")
    options.add_experimental_option("prefs", {"intl.accept_languages": language})
    driver = os.environ.get("QUIBORANT_CHROMEDRIVER", "/usr/bin/chromedriver")
    return webdriver.Chrome(service=Service(driver), options=options)


class Page:
    """One browser tab on the page: plays actions, records the boxes and closes them."""

    def __init__(self, browser):
        self.browser = browser
        self.boxes = []

    def open(self, url=None, draw=QUICK):
        self.browser.get("about:blank")
        self.browser.get((url or PAGE.as_uri()) + draw)
        self.wait_ready()
        self.boxes = []

    def wait_ready(self):
        WebDriverWait(self.browser, 30, poll_frequency=0.02).until(
            lambda b: b.execute_script("return document.documentElement.dataset.ready === 'true'"))

    def js(self, script, *args):
        return self.browser.execute_script(script, *args)

    def element(self, name):
        return self.browser.find_element(By.ID, name)

    def box_open(self):
        return self.js("return document.getElementById('box').open")

    def box_text(self):
        return self.js("return document.getElementById('box-text').textContent")

    def settle(self, close_with=Keys.ENTER):
        """Records and closes every box the handler shows, until it has run to its end: with a
        key sent to the box, or with close_with() where it closes the box otherwise."""
        while True:
            WebDriverWait(self.browser, 10, poll_frequency=0.02).until(lambda b: self.js(
                "return document.getElementById('box').open"
                " || document.documentElement.dataset.busy !== 'true'"))
            if not self.box_open():
                return
            error = self.js("return document.getElementById('box').classList.contains('error')")
            text = self.box_text().translate(ISOLATES)
            self.boxes.append(("error: " if error else "") + text)
            # The box closes, or the handler's next box takes its place (a new text node).
            self.js("window.quiborantSeenBox = document.getElementById('box-text').firstChild")
            if callable(close_with):
                close_with()
            else:
                self.focused().send_keys(close_with)
            WebDriverWait(self.browser, 10, poll_frequency=0.02).until(lambda b: self.js(
                "return !document.getElementById('box').open || document.getElementById"
                "('box-text').firstChild !== window.quiborantSeenBox"))

    def take(self):
        boxes, self.boxes = self.boxes, []
        return boxes

    def type(self, name, text):
        field = self.element(name)
        field.clear()
        if text:
            field.send_keys(text)

    def play(self, action):
        """"Edit1 10" types, "enter Edit2" presses Enter in a field, a name clicks its control."""
        if action.startswith("enter "):
            self.element(action[6:]).send_keys(Keys.ENTER)
        elif action.startswith("Edit"):
            name, _, text = action.partition(" ")
            self.type(name, text)
        else:
            self.element(action).click()
        self.settle()

    def shown(self):
        return sorted(self.js("""
            return arguments[0].filter((name) => {
              const control = document.getElementById(name);
              return (control.type === 'radio' ? control.parentElement : control).checkVisibility();
            });""", list(NAMES)))

    def text(self, name):
        return self.js("""const c = document.getElementById(arguments[0]);
                          return c.tagName === 'INPUT' ? c.value : c.textContent;""", name)

    def focused(self):
        return self.browser.switch_to.active_element

    def focused_id(self):
        return self.js("return document.activeElement ? document.activeElement.id : ''")

    def ax_nodes(self):
        return [n for n in self.browser.execute_cdp_cmd("Accessibility.getFullAXTree", {})["nodes"]
                if not n.get("ignored")]


def reads_accessibility_tree(test):
    """A test that reads the accessibility tree: the page keeps its whole hold of a leaving
    control there."""
    test.whole_hold = True
    return test


class PageTest(unittest.TestCase):
    language = "fr"
    width = 800
    # How long the driver waits for a page it was asked to open: until it is loaded, or not at all.
    page_load = "normal"

    @classmethod
    def setUpClass(cls):
        cls.profile = tempfile.mkdtemp(prefix="quiborant-chromium-")
        cls.browser = start_browser(cls.language, cls.profile, cls.width, cls.page_load)
        cls.page = Page(cls.browser)

    @classmethod
    def tearDownClass(cls):
        cls.browser.quit()
        shutil.rmtree(cls.profile, ignore_errors=True)

    def setUp(self):
        whole_hold = getattr(getattr(self, self._testMethodName), "whole_hold", False)
        self.page.open(draw=DRAW if whole_hold else QUICK)


class Pasting(PageTest):
    """Needs the DevTools protocol's Input.insertText: no other driver pastes a million
    characters at once."""

    def test_a_pasted_text_is_cut_where_the_desktop_cuts_it(self):
        page = self.page
        for pasted in ("9" * 1_000_000, "é" * 40_000):
            with self.subTest(pasted[0]):
                page.element("Edit9").clear()
                page.element("Edit9").click()
                self.browser.execute_cdp_cmd("Input.insertText", {"text": pasted})
                kept = pasted[:32767]
                self.assertEqual(page.text("Edit9"), kept)
                page.type("Edit10", "2")
                page.play("Button3")
                self.assertEqual(page.take(), [f"error: '{kept}' is not a valid integer value."])
        # The page still answers.
        page.type("Edit9", "6")
        page.type("Edit10", "7")
        page.play("Button3")
        self.assertEqual(page.text("Edit11"), "42")

    def test_every_field_takes_as_much_as_the_desktops(self):
        page = self.page
        for action in ("Button1", "Edit1 20", "Edit2 42", "valid", "more"):
            page.play(action)
        for name in ("Edit1", "Edit2", "Edit3", "Edit4", "Edit9", "Edit10", "Edit12", "Edit13"):
            with self.subTest(name):
                page.element(name).clear()
                page.element(name).click()
                self.browser.execute_cdp_cmd("Input.insertText", {"text": "7" * 32800})
                self.assertEqual(len(page.text(name)), 32767)
        # The results, which only the page writes, have the desktop's limit too.
        self.assertEqual(page.js("return [...document.querySelectorAll('input[readonly]')]"
                                 ".map((f) => [f.id, f.maxLength])"),
                         [["Edit11", 32767], ["Edit14", 32767]])


class French(PageTest):
    def divide(self, dividend, divisor):
        self.page.type("Edit12", dividend)
        self.page.type("Edit13", divisor)
        self.page.play("Button4")
        return self.page.text("Edit14")

    def test_opened_from_disk(self):
        self.assertTrue(self.browser.current_url.startswith("file://"))
        self.assertEqual(self.browser.title, "QUIBORANT")

    def test_described_for_a_search(self):
        """What a search engine shows under the page's title: a French sentence of the length
        it shows whole."""
        description = self.page.js(
            "const meta = document.querySelector('meta[name=description]');"
            "return meta && meta.content")
        self.assertIsNotNone(description)
        self.assertTrue(
            description.startswith("Entraînez-vous à calculer des produits de fractions"),
            description)
        self.assertTrue(50 <= len(description) <= 250, len(description))

    def test_quotient_texts(self):
        for dividend, divisor, text in (
                ("10", "4", "2,5"),
                ("1", "3", "0,333333333333333"),
                ("1", "100000", "1E-5"),
                ("-2147483648", "-1", "2147483648"),
                # Rounded to 64 bits first, as on the desktop; exactly it would end in 78.
                ("365", "69893", "0,00522226832443879")):
            with self.subTest(f"{dividend} / {divisor}"):
                self.assertEqual(self.divide(dividend, divisor), text)
        self.assertEqual(self.page.take(), [])

    def test_an_empty_field_clears_the_result(self):
        self.divide("10", "4")
        self.assertEqual(self.divide("", "4"), "")

    def test_errors_leave_the_result(self):
        self.divide("8", "2")
        for dividend, divisor, box in (
                ("5", "0", "error: Floating point division by zero."),
                ("0", "0", "error: Invalid floating point operation."),
                ("1,5", "2", "error: '1,5' is not a valid integer value.")):
            with self.subTest(f"{dividend} / {divisor}"):
                self.assertEqual(self.divide(dividend, divisor), "4")
                self.assertEqual(self.page.take(), [box])

    @reads_accessibility_tree
    def test_accessibility_tree(self):
        page = self.page
        page.play("Button1")
        self.assertEqual(page.js("return document.getElementById('said').textContent"),
                         "2 sur 3 multiplié par 5 sur 7")
        for action in ("Edit1 20", "Edit2 42", "valid", "more"):
            page.play(action)
        nodes = page.ax_nodes()

        def named(role, name):
            found = [n for n in nodes if n.get("role", {}).get("value") == role
                     and n.get("name", {}).get("value") == name]
            self.assertEqual(len(found), 1, f"one {role} named {name!r}")
            return found[0]

        for name, description in (
                ("Numérateur du produit", "Entrée passe au dénominateur"),
                ("Dénominateur du produit", "Entrée fait vérifier la réponse"),
                ("Numérateur de la fraction simplifiée", "Entrée passe au dénominateur"),
                ("Dénominateur de la fraction simplifiée", "Entrée fait vérifier la réponse"),
                ("Premier facteur", "Calculette à multiplication. Entrée passe au second facteur"),
                ("Second facteur", "Calculette à multiplication. Entrée calcule le produit"),
                ("Produit", "Calculette à multiplication : le résultat"),
                ("Dividende", "Calculette à division. Entrée passe au diviseur"),
                ("Diviseur", "Calculette à division. Entrée calcule le quotient"),
                ("Quotient", "Calculette à division : le résultat")):
            with self.subTest(name):
                field = named("textbox", name)
                self.assertEqual(field.get("description", {}).get("value"), description)
        self.assertEqual(named("textbox", "Numérateur du produit")["value"]["value"], "20")
        for role, name in (("image", "Numérateur de la première fraction : 2"),
                           ("image", "Dénominateur de la deuxième fraction : 7"),
                           ("button", "Valider"), ("group", "Calculette à multiplication"),
                           ("group", "Calculette à division"), ("status", "")):
            with self.subTest(name):
                self.assertTrue([n for n in nodes if n.get("role", {}).get("value") == role
                                 and n.get("name", {}).get("value", "") == name])
        self.assertEqual(len([n for n in nodes if n.get("role", {}).get("value") == "button"
                              and n.get("name", {}).get("value") == "Exécuter"]), 2)

        # A box is a modal dialog named by its title; its message, an alert dialog, is named by
        # the title and described by its text.
        page.element("valid").click()
        WebDriverWait(self.browser, 10, poll_frequency=0.02).until(lambda b: page.box_open())
        nodes = page.ax_nodes()
        dialog = named("alertdialog", "Quiborant")
        self.assertEqual(dialog.get("description", {}).get("value"),
                         "'\u2068\u2069' is not a valid integer value.")
        self.assertIn({"name": "modal", "value": {"type": "boolean", "value": True}},
                      named("dialog", "Quiborant").get("properties", []))
        # Chromium reads the alert's text as it opens: its OK is described by nothing, or the
        # text would be said again (Firefox's OK is described by it: test_engines.mjs).
        self.assertEqual(named("button", "OK").get("description", {}).get("value", ""), "")
        page.settle()

    def test_a_button_the_focus_left_stays_until_the_move_is_told(self):
        """"Nouveau calcul" sends the focus to the product's numerator, then hides itself: it
        stays in the accessibility tree for the hold, so that a screen reader is told the focus's
        move before the button's removal, and says the field's name."""
        page = self.page
        page.open(draw=DRAW + "&hold=1000")
        page.element("Button1").click()

        def read():
            return [(n["role"]["value"], n.get("name", {}).get("value")) for n in page.ax_nodes()
                    if n.get("role", {}).get("value") in ("button", "textbox")]

        during = read()
        self.assertEqual(page.focused_id(), "Edit1")
        self.assertIn(("textbox", "Numérateur du produit"), during)
        self.assertIn(("button", "Nouveau calcul"), during)
        WebDriverWait(self.browser, 5, poll_frequency=0.02).until(
            lambda b: not page.js("return quiborant.window.leaving"))
        self.assertNotIn(("button", "Nouveau calcul"), read())
        self.assertEqual(page.focused_id(), "Edit1")


class English(PageTest):
    language = "en-US"

    def test_decimal_point(self):
        for dividend, divisor, text in (("10", "4", "2.5"), ("-7", "2", "-3.5")):
            self.page.type("Edit12", dividend)
            self.page.type("Edit13", divisor)
            self.page.play("Button4")
            self.assertEqual(self.page.text("Edit14"), text)


class Drawing(PageTest):
    def test_fields_lie_over_the_fraction_bars(self):
        page = self.page
        for action in ("Button1", "Edit1 20", "Edit2 42", "valid", "more", "Edit3 10"):
            page.play(action)
        page.take()
        # A click on a field's foot, where a fraction bar's line box reaches into it.
        for name in ("Edit1", "Edit3"):
            with self.subTest(name):
                page.js("document.getElementById('Button3').focus()")
                ActionChains(self.browser).move_to_element_with_offset(
                    page.element(name), 0, 10).click().perform()
                self.assertEqual(page.focused_id(), name)
        page.js("document.activeElement.blur()")
        undone = "#Edit1, #Edit2, #Edit3, #Edit4 { z-index: auto !important; }"

        def drawn(element, style="", bars_hidden=False):
            page.js("""let s = document.getElementById('undone');
                       if (!s) { s = document.createElement('style'); s.id = 'undone';
                                 document.head.append(s); }
                       s.textContent = arguments[0];
                       for (const id of ['Label1', 'Label3'])
                         document.getElementById(id).style.visibility =
                           arguments[1] ? 'hidden' : '';""", style, bars_hidden)
            return page.element(element).screenshot_as_png

        def apart(first, second):
            """The largest difference of a colour channel between two pictures of one size."""
            return page.js("""
                const pixels = async (png) => {
                  const image = new Image();
                  image.src = 'data:image/png;base64,' + png;
                  await image.decode();
                  const canvas = new OffscreenCanvas(image.width, image.height);
                  const context = canvas.getContext('2d');
                  context.drawImage(image, 0, 0);
                  return context.getImageData(0, 0, image.width, image.height).data;
                };
                return Promise.all([pixels(arguments[0]), pixels(arguments[1])]).then(([a, b]) =>
                  a.length !== b.length ? 256
                      : a.reduce((most, value, at) => Math.max(most, Math.abs(value - b[at])), 0));
                """, *(base64.b64encode(png).decode() for png in (first, second)))

        # For the eye nothing changes: the bars' underscores are drawn below the fields (the
        # order of painting moves a rounded corner's antialiasing by a level or two).
        self.assertLessEqual(apart(drawn("Fm"), drawn("Fm", undone)), 4)
        # In forced colours each bar's text gets a backplate, which must not cover a field.
        self.browser.execute_cdp_cmd("Emulation.setEmulatedMedia", {
            "features": [{"name": "forced-colors", "value": "active"}]})
        try:
            for name in ("Edit1", "Edit3"):
                with self.subTest(name):
                    self.assertLessEqual(apart(drawn(name), drawn(name, bars_hidden=True)), 4)
        finally:
            self.browser.execute_cdp_cmd("Emulation.setEmulatedMedia", {"features": []})

    def test_error_texts_are_read_as_english(self):
        page = self.page
        page.play("Button1")
        # An error's text is English inside a French page; a verdict after it is French again.
        for fields, button, language in (((("Edit9", "x"), ("Edit10", "2")), "Button3", "en"),
                                         ((("Edit1", "1"), ("Edit2", "1")), "valid", "fr"),
                                         ((("Edit12", "1"), ("Edit13", "0")), "Button4", "en"),
                                         ((("Edit2", "3"),), "valid", "fr")):
            with self.subTest(button):
                for name, text in fields:
                    page.type(name, text)
                page.element(button).click()
                WebDriverWait(self.browser, 10, poll_frequency=0.02).until(
                    lambda b: page.box_open())
                self.assertEqual(page.js("return document.getElementById('box-text')"
                                         ".closest('[lang]').lang"), language)
                page.settle()
        self.assertEqual(page.take(), ["error: 'x' is not a valid integer value.",
                                       "Non, calcul à revoir.",
                                       "error: Floating point division by zero.",
                                       "Non, calcul à revoir."])


# What a learner acts on, and what is written on it.
ACTED = ("Edit1", "Edit2", "Edit3", "Edit4", "valid", "Button1", "Button2", "more", "nomore",
         "Edit9", "Edit10", "Button3", "Edit12", "Edit13", "Button4")
WRITTEN = ACTED + ("Edit11", "Edit14", "Label11", "Label13")

# Each control's box as drawn (a radio button with its caption), its font size and whether it is
# drawn at all.
DRAWN = """
    const box = (name) => {
      const c = document.getElementById(name);
      const e = c.type === 'radio' ? c.parentElement : c;
      const r = e.getBoundingClientRect();
      return {left: r.left, right: r.right, top: r.top, bottom: r.bottom, width: r.width,
              height: r.height, font: parseFloat(getComputedStyle(e).fontSize),
              shown: e.checkVisibility()};
    };
    return Object.fromEntries(arguments[0].map((name) => [name, box(name)]));"""


class Reflowed(PageTest):
    """The page where the desktop window would not do: on a phone or a tablet (Chromium's mobile
    emulation, touch on), or in a desktop browser zoomed in (a device scale factor, no touch)."""

    def emulate(self, width, height, scale=1, touch=False):
        self.browser.execute_cdp_cmd("Emulation.setDeviceMetricsOverride", {
            "width": width, "height": height, "deviceScaleFactor": scale, "mobile": touch})
        self.browser.execute_cdp_cmd("Emulation.setTouchEmulationEnabled", {
            "enabled": touch, "maxTouchPoints": 5 if touch else 1})
        self.page.open()

    def tearDown(self):
        self.browser.execute_cdp_cmd("Emulation.clearDeviceMetricsOverride", {})
        self.browser.execute_cdp_cmd("Emulation.setTouchEmulationEnabled", {"enabled": False})

    def every_control_shown(self):
        page = self.page
        for action in ("Button1", "Edit1 20", "Edit2 42", "valid", "Edit9 -2147483648",
                       "Edit10 2147483647", "Button3", "Edit12 1", "Edit13 3", "Button4"):
            page.play(action)
        page.js("""for (const id of ['Edit3', 'Edit4', 'valid', 'Button1', 'Label3', 'sign2'])
                     document.getElementById(id).hidden = false;""")
        return page.js(DRAWN, list(NAMES))

    def check_reflowed(self):
        page = self.page
        drawn = self.every_control_shown()
        viewport = page.js("return document.documentElement.clientWidth")
        for name in ACTED:
            with self.subTest(name):
                self.assertTrue(drawn[name]["shown"])
                self.assertGreaterEqual(drawn[name]["width"], 44)
                self.assertGreaterEqual(drawn[name]["height"], 44)
        for name in WRITTEN:
            with self.subTest(name):
                self.assertGreaterEqual(drawn[name]["font"], 16)
        for name, box in drawn.items():
            with self.subTest(name):
                if box["shown"]:
                    self.assertGreaterEqual(box["left"], 0)
                    self.assertLessEqual(box["right"], viewport)
        self.assertLessEqual(page.js("return document.documentElement.scrollWidth"), viewport)
        # The longest product is drawn whole.
        self.assertEqual(page.text("Edit11"), "-4611686016279904256")
        self.assertEqual(page.element("Edit11").get_attribute("data-cut"), "false")
        # The exercise, its radio buttons included, comes before the calculators.
        exercise = max(drawn[name]["bottom"] for name in ("Edit4", "valid", "more", "nomore"))
        self.assertLessEqual(exercise, min(drawn["sos"]["top"], drawn["GroupBox1"]["top"]))
        # Each sign level with the fraction bars either side of it: the bar's middle within the
        # sign's box.
        for sign, bars in (("sign1", ("Label2", "Label5")), ("Label6", ("Label5", "Label1")),
                           ("sign2", ("Label1", "Label3"))):
            for bar in bars:
                with self.subTest(f"{sign} beside {bar}"):
                    middle = (drawn[bar]["top"] + drawn[bar]["bottom"]) / 2
                    self.assertLessEqual(drawn[sign]["top"], middle)
                    self.assertGreaterEqual(drawn[sign]["bottom"], middle)
        # The radio buttons in the exercise's columns, from the first fraction's bar to the
        # simplified fraction's, one under the other.
        for name in ("more", "nomore"):
            with self.subTest(name):
                self.assertGreaterEqual(drawn[name]["left"], drawn["Label2"]["left"])
                self.assertLessEqual(drawn[name]["right"], drawn["Label3"]["right"])
        self.assertLessEqual(drawn["more"]["bottom"], drawn["nomore"]["top"])
        # Nothing is drawn scaled, so each text is drawn at its size and a browser's zoom
        # enlarges everything.
        self.assertEqual(page.js("""return [...document.querySelectorAll('*')].filter((e) => {
              const style = getComputedStyle(e);
              return style.transform !== 'none' || style.zoom !== '1' || style.scale !== 'none';
            }).map((e) => e.id || e.tagName)"""), [])
        # The box and its OK, from a control the flow shows (it refuses one only unhidden here).
        page.type("Edit12", "x")
        page.element("Button4").click()
        WebDriverWait(self.browser, 10, poll_frequency=0.02).until(lambda b: page.box_open())
        box = page.js(DRAWN, ["box-ok", "box-text", "box"])
        self.assertGreaterEqual(box["box-ok"]["width"], 44)
        self.assertGreaterEqual(box["box-ok"]["height"], 44)
        self.assertGreaterEqual(box["box-ok"]["font"], 16)
        self.assertGreaterEqual(box["box-text"]["font"], 16)
        self.assertLessEqual(box["box"]["right"], viewport)
        page.settle()
        self.check_the_choice()
        return drawn, viewport

    def check_the_choice(self):
        """As the choice is asked, the radio buttons under the row of "Valider", which the flow
        has hidden (where the learner's finger just was), and above the calculators."""
        page = self.page
        page.open()
        for action in ("Button1", "Edit1 20", "Edit2 42"):
            page.play(action)
        valid = page.js(DRAWN, ["valid"])["valid"]
        page.play("valid")
        self.assertEqual(page.take(), ["Bonne réponse !"])
        self.assertEqual(page.shown(), SCRIPTS["stages"]["choice"])
        drawn = page.js(DRAWN, ["more", "nomore", "sos", "GroupBox1"])
        self.assertLessEqual(valid["bottom"], drawn["more"]["top"], "more under Valider's row")
        self.assertLessEqual(drawn["more"]["bottom"], drawn["nomore"]["top"], "nomore under more")
        self.assertLessEqual(drawn["nomore"]["bottom"],
                             min(drawn["sos"]["top"], drawn["GroupBox1"]["top"]),
                             "nomore above the calculators")

    def test_phones_and_tablets(self):
        for width, height in ((360, 640), (640, 360), (768, 1024), (1024, 768)):
            with self.subTest(f"{width} x {height}"):
                self.emulate(width, height, touch=True)
                self.assertTrue(self.page.js("return matchMedia('(pointer: coarse)').matches"))
                drawn, viewport = self.check_reflowed()
                # A tablet held upright: the controls use the width.
                if width == 768:
                    span = (max(drawn[n]["right"] for n in ACTED)
                            - min(drawn[n]["left"] for n in ACTED))
                    self.assertGreaterEqual(span, 0.8 * viewport)

    def test_zoomed_in(self):
        # A desktop browser zoomed to 200 % and 400 %, with 512 and 320 CSS pixels left (a 1024-
        # and a 1280-pixel window); the desktop's layout where it fits, even exactly.
        for width, scale in ((512, 2), (320, 4)):
            with self.subTest(f"{width} px at {scale}x"):
                self.emulate(width, 700, scale=scale)
                self.assertFalse(self.page.js("return matchMedia('(pointer: coarse)').matches"))
                self.check_reflowed()
        self.emulate(583, 400)
        drawn = self.every_control_shown()
        window = drawn["sos"]
        self.assertEqual([window["left"], drawn["Edit9"]["width"], drawn["Edit9"]["font"]],
                         [8, 41, 13])

    def test_results_are_fitted_again_when_the_layout_changes(self):
        page = self.page
        page.play("Edit9 -2147483648")
        page.play("Edit10 2147483647")
        page.play("Button3")
        # The desktop's layout draws it small and cut; turned into a phone's, whole at 16 pixels.
        for width, size, cut in ((800, "10px", "true"), (360, "16px", "false"),
                                 (800, "10px", "true")):
            with self.subTest(width):
                self.browser.execute_cdp_cmd("Emulation.setDeviceMetricsOverride", {
                    "width": width, "height": 640, "deviceScaleFactor": 1, "mobile": False})
                WebDriverWait(self.browser, 5, poll_frequency=0.02).until(lambda b: page.js(
                    "return document.documentElement.clientWidth") <= width)
                field = page.element("Edit11")
                self.assertEqual([field.value_of_css_property("font-size"),
                                  field.get_attribute("data-cut")], [size, cut])

    def test_a_whole_exercise_by_taps(self):
        page = self.page
        self.emulate(360, 640, touch=True)

        def tap(name):
            center = page.js("""const r = document.getElementById(arguments[0])
                                .getBoundingClientRect();
                                return [r.left + r.width / 2, r.top + r.height / 2];""", name)
            if center[1] > page.js("return innerHeight") or center[1] < 0:
                page.js("document.getElementById(arguments[0]).scrollIntoView({block: 'center'})",
                        name)
                return tap(name)
            point = {"x": center[0], "y": center[1], "id": 1}
            self.browser.execute_cdp_cmd("Input.dispatchTouchEvent",
                                         {"type": "touchStart", "touchPoints": [point]})
            self.browser.execute_cdp_cmd("Input.dispatchTouchEvent",
                                         {"type": "touchEnd", "touchPoints": []})

        for action in ("Button1", "Edit1 20", "Edit2 42", "valid", "more", "Edit3 20",
                       "Edit4 42", "valid", "Edit3 10", "Edit4 21", "valid", "Edit9 6",
                       "Edit10 7", "Button3"):
            name, _, typed = action.partition(" ")
            tap(name)
            if typed:
                self.assertEqual(page.focused_id(), name)
                page.js("document.activeElement.select()")
                self.browser.execute_cdp_cmd("Input.insertText", {"text": typed})
            page.settle(close_with=lambda: tap("box-ok"))
        self.assertEqual(page.take(), ["Bonne réponse !", "Ce n'est pas plus simple.",
                                       "Bonne réponse !"])
        self.assertEqual(page.text("Edit11"), "42")
        self.assertEqual(page.shown(), SCRIPTS["stages"]["ended simplified"])

    def test_keypads_and_zoom(self):
        page = self.page
        # The digit keypad for the exercise; the calculators take signs and "$" too. Enter's key
        # label says whether it moves on or acts.
        keypads = page.js("""return Object.fromEntries(
            [...document.querySelectorAll('input[type=text]:not([readonly])')]
            .map((f) => [f.id, [f.inputMode, f.enterKeyHint]]))""")
        self.assertEqual(keypads, {"Edit1": ["numeric", "next"], "Edit2": ["numeric", "go"],
                                   "Edit3": ["numeric", "next"], "Edit4": ["numeric", "go"],
                                   "Edit9": ["", "next"], "Edit10": ["", "go"],
                                   "Edit12": ["", "next"], "Edit13": ["", "go"]})
        # Pinch zoom is never blocked.
        viewport = page.js("return document.querySelector('meta[name=viewport]').content")
        self.assertNotIn("user-scalable", viewport)
        self.assertNotIn("maximum-scale", viewport)


def answer_status(status):
    return lambda handler: handler.send_error(status)


def answer_redirect(to):
    def answer(handler):
        handler.send_response(302)
        handler.send_header("Location", to)
        handler.send_header("Content-Length", "0")
        handler.end_headers()
    return answer


def answer_text(text):
    def answer(handler):
        body = text.encode()
        handler.send_response(200)
        handler.send_header("Content-Type", "text/html; charset=utf-8")
        handler.send_header("Content-Length", str(len(body)))
        handler.end_headers()
        handler.wfile.write(body)
    return answer


def answer_cut(handler):
    """The file's first half, then the connection closes (its length said whole)."""
    body = handler.translate_path(handler.path)
    body = pathlib.Path(body).read_bytes()
    handler.send_response(200)
    handler.send_header("Content-Type", "text/html")
    handler.send_header("Content-Length", str(len(body)))
    handler.end_headers()
    handler.wfile.write(body[:len(body) // 2])
    handler.close_connection = True


def answer_nothing(handler):
    handler.close_connection = True


def answer_kept_a_day(handler):
    """The file, which the browser may keep for a day without asking again."""
    body = pathlib.Path(handler.translate_path(handler.path)).read_bytes()
    handler.send_response(200)
    handler.send_header("Content-Type", "text/javascript")
    handler.send_header("Cache-Control", "max-age=86400")
    handler.send_header("Content-Length", str(len(body)))
    handler.end_headers()
    handler.wfile.write(body)


class Server:
    """Python's plain static server, as a teacher may start it, on a folder whose "ce2/" holds the
    installed copy's four files. `answers` maps a path to what the server does in place of
    sending its file."""

    FILES = (PAGE.name, "quiborant.webmanifest", "quiborant-sw.js", "quiborant-256.png")

    def __init__(self):
        self.folder = pathlib.Path(tempfile.mkdtemp(prefix="quiborant-served-"))
        (self.folder / "ce2").mkdir()
        self.answers = {}
        self.asked = []
        server = self

        class Handler(http.server.SimpleHTTPRequestHandler):
            def log_message(self, *args):
                pass

            def do_GET(self):
                path = urllib.parse.urlsplit(self.path).path
                server.asked.append(path)
                answer = server.answers.get(path)
                if answer:
                    answer(self)
                else:
                    super().do_GET()

        self.httpd = http.server.ThreadingHTTPServer(
            ("127.0.0.1", 0), functools.partial(Handler, directory=str(self.folder)))
        threading.Thread(target=self.httpd.serve_forever, daemon=True).start()
        self.running = True
        self.url = f"http://127.0.0.1:{self.httpd.server_address[1]}/ce2/"

    def put(self, version, names=FILES, age_days=0):
        """The build's files, each marked "QUIBORANT-COPY-<version>", dated age_days ago."""
        mark = f"QUIBORANT-COPY-{version}"
        for name in names:
            data = (PAGE.parent / name).read_bytes()
            if name.endswith(".html"):
                data = data.replace(b"<head>", f"<head><!--{mark}-->".encode(), 1)
            elif name.endswith(".webmanifest"):
                data = data.replace(b"{", f'{{ "x-quiborant-copy": "{mark}",'.encode(), 1)
            elif name.endswith(".js"):
                data += f"// {mark}\n".encode()
            else:
                data += mark.encode()
            path = self.folder / "ce2" / name
            path.write_bytes(data)
            when = time.time() - age_days * 86400
            os.utime(path, (when, when))

    def stop(self):
        if self.running:
            self.running = False
            self.httpd.shutdown()
            self.httpd.server_close()

    def remove(self):
        shutil.rmtree(self.folder, ignore_errors=True)


# What each cache of the page's origin holds: for each address, the copy's version in it. Read by
# name and address alone (caches.match), never by opening a cache: caches.open, like the DevTools
# protocol's reading of a cache, makes again, empty, a cache that the worker has just deleted,
# which the worker then never deletes (the first version's "quiborant" was made so as a test read
# while the new worker installed). The addresses are every one the server was asked for, and the
# installed copy's files: what a worker could have been given to keep. A cache deleted while it
# is read is left out.
KEPT = """const [addresses, done] = arguments;
(async () => {
  const kept = [];
  for (const cacheName of await caches.keys()) {
    const files = {};
    for (const address of addresses) {
      const response = await caches.match(address, { cacheName });
      if (!response)
        continue;
      const bytes = await response.arrayBuffer();
      const mark = /QUIBORANT-COPY-([0-9]+)/.exec(new TextDecoder("latin1").decode(bytes));
      files[new URL(address).pathname] = mark ? mark[1] : "?";
    }
    kept.push([cacheName, files]);
  }
  const left = await caches.keys();
  done(kept.filter(([name]) => left.includes(name)).map(([, files]) => files));
})().catch((error) => done(String(error)));"""


def whole(version):
    """A whole copy of one version, as the worker must keep it."""
    return {"/ce2/" + name: version for name in Server.FILES if not name.endswith(".js")}


class Installed(PageTest):
    """Served over HTTP, installed by its service worker, started again from its copy, refreshed
    from the server, and started with no server."""

    def setUp(self):
        self.server = Server()
        self.browser.set_script_timeout(30)

    def tearDown(self):
        self.browser.execute_cdp_cmd("Network.emulateNetworkConditions", {
            "offline": False, "latency": 0, "downloadThroughput": -1, "uploadThroughput": -1})
        self.server.stop()
        self.server.remove()

    def start(self, path=PAGE.name):
        """Opens the address as a learner starts the application; returns the version of the copy
        shown, or the title of another page. Then waits for what the worker does in the
        background (its refresh) to be over."""
        asked = len(self.server.asked)
        self.browser.get("about:blank")
        self.browser.get(self.server.url + path + (QUICK if path == PAGE.name else ""))
        WebDriverWait(self.browser, 30, poll_frequency=0.02).until(
            lambda b: b.execute_script("return document.readyState") == "complete")
        mark = self.page.js("const m = /QUIBORANT-COPY-([0-9]+)/.exec("
                            "document.documentElement.outerHTML); return m && m[1]")
        if mark:
            self.page.wait_ready()
        else:
            mark = self.browser.title
        if self.server.running:
            self.settle(asked)
        return mark

    def settle(self, asked):
        """Until the server has been asked for the page again and what the origin's caches hold
        has stayed the same for half a second (at most 10 seconds)."""
        end = time.monotonic() + 10
        while (time.monotonic() < end
               and f"/ce2/{PAGE.name}" not in self.server.asked[asked:]):
            time.sleep(0.05)
        last = None
        while time.monotonic() < end:
            now = self.kept()
            if now == last:
                return
            last = now
            time.sleep(0.5)

    def kept(self):
        paths = {*self.server.asked, *(f"/ce2/{name}" for name in Server.FILES)}
        return self.browser.execute_async_script(
            KEPT, [urllib.parse.urljoin(self.server.url, path) for path in sorted(paths)])

    def install(self, version):
        self.assertEqual(self.start(), version)
        self.assertTrue(self.browser.execute_async_script(
            "navigator.serviceWorker.ready.then(() => arguments[0](true));"))
        WebDriverWait(self.browser, 10, poll_frequency=0.1).until(
            lambda b: self.kept() == [whole(version)])

    def go_offline(self):
        self.server.stop()
        self.browser.execute_cdp_cmd("Network.enable", {})
        self.browser.execute_cdp_cmd("Network.emulateNetworkConditions", {
            "offline": True, "latency": 0, "downloadThroughput": -1, "uploadThroughput": -1})

    def starts_offline(self, version):
        """With the server gone and the browser offline, the kept copy starts and is played."""
        self.go_offline()
        self.assertEqual(self.start(), version)
        self.page.play("Button1")
        self.assertEqual(self.page.shown(), SCRIPTS["stages"]["product"])

    def test_starts_offline(self):
        page = self.page
        self.server.put("1")
        self.install("1")
        manifest = self.browser.execute_cdp_cmd("Page.getAppManifest", {})
        self.assertEqual(manifest.get("errors"), [])
        self.assertIn('"name": "QUIBORANT"', manifest["data"])
        self.assertEqual(self.browser.execute_cdp_cmd("Page.getInstallabilityErrors", {})
                         .get("installabilityErrors"), [])

        self.go_offline()
        self.assertEqual(self.start(), "1")
        for action in ("Button1", "Edit1 10", "Edit2 21", "valid", "more"):
            page.play(action)
        self.assertEqual(page.take(), ["Bonne réponse !", "Non, cette fraction ne peut pas être "
                                       "simplifiée. Passez à un autre calcul."])

    def test_a_new_copy_shows_by_the_second_start(self):
        """A plain static server sends Last-Modified and no Cache-Control, so that a browser may
        keep a file for a tenth of its age: the copy is refreshed past that."""
        for changed in ((PAGE.name,), Server.FILES):
            with self.subTest(", ".join(changed)):
                self.tearDown()
                self.setUp()
                self.server.put("1", age_days=100)
                self.install("1")
                self.assertEqual(self.start(), "1")
                self.server.put("2", changed)
                shown = [self.start() for _ in range(3)]
                self.assertEqual(shown[1:], ["2", "2"], "the versions shown at three starts")
                self.assertEqual(self.kept(), [whole("2") if len(changed) > 1 else
                                               {**whole("1"), f"/ce2/{PAGE.name}": "2"}])

    def test_starts_with_nothing_changed_leave_the_copy_as_it_was(self):
        """Starts that find the server's files as they were write no new copy: the same caches,
        holding the same files, whether the server answers 304 or, the files written again with
        the same bytes and another date, 200."""
        self.server.put("1")
        self.install("1")
        before = self.browser.execute_async_script("caches.keys().then(arguments[0])")
        for what, age_days in (("the files untouched", None), ("the files written again", 1)):
            with self.subTest(what):
                if age_days:
                    self.server.put("1", age_days=age_days)
                self.assertEqual([self.start() for _ in range(3)], ["1", "1", "1"])
                self.assertEqual(
                    self.browser.execute_async_script("caches.keys().then(arguments[0])"), before)
                self.assertEqual(self.kept(), [whole("1")])

    def test_installs_the_servers_files_not_the_browsers(self):
        # Seen first while the worker could not be had: the browser keeps the page in its cache.
        self.server.put("1", age_days=100)
        self.server.answers["/ce2/quiborant-sw.js"] = answer_status(404)
        self.assertEqual(self.start(), "1")
        self.assertEqual(self.kept(), [])
        del self.server.answers["/ce2/quiborant-sw.js"]
        self.server.put("2")
        self.start()
        self.assertTrue(self.browser.execute_async_script(
            "navigator.serviceWorker.ready.then(() => arguments[0](true));"))
        self.settle(0)
        self.assertEqual(self.kept(), [whole("2")])
        self.assertEqual(self.start(), "2")

    # Before the page's scripts: a listener ahead of the page's own, which hears of the rejection
    # quiborantTold.promise once nobody has handled it, keeps it from the page and says whether
    # the page had stopped by then.
    TOLD = """addEventListener("unhandledrejection", (event) => {
        if (!window.quiborantTold || event.promise !== window.quiborantTold.promise)
          return;
        event.stopImmediatePropagation();
        event.preventDefault();
        window.quiborantTold.done(document.documentElement.dataset.stopped ?? "playing");
      });"""

    def test_the_page_alone_on_the_server(self):
        """A teacher who puts quiborant.html alone on the server: the worker's registration is
        refused (404), and the page plays on, neither stopped nor installed."""
        self.server.put("1", (PAGE.name,))
        added = self.browser.execute_cdp_cmd("Page.addScriptToEvaluateOnNewDocument",
                                             {"source": self.TOLD})
        try:
            self.assertEqual(self.start(), "1")
        finally:
            self.browser.execute_cdp_cmd("Page.removeScriptToEvaluateOnNewDocument",
                                         {"identifier": added["identifier"]})
        WebDriverWait(self.browser, 10, poll_frequency=0.05).until(
            lambda b: "/ce2/quiborant-sw.js" in self.server.asked)
        # A registration of the test's own, queued after the page's, is refused after it. Then a
        # rejection nobody handles, made by a script of the page's (the browser tells a page
        # only of its own scripts' rejections): the browser tells them in order, so that any
        # rejection the page left unhandled has been told before it.
        self.assertEqual(self.browser.execute_async_script("""const done = arguments[0];
            const refused = () => {
              window.quiborantTold = { done };
              const script = document.createElement("script");
              script.textContent = "quiborantTold.promise = Promise.reject(new Error('told'));";
              document.head.append(script);
            };
            navigator.serviceWorker.register("quiborant-sw.js").then(() => done("registered"),
                                                                     refused);"""), "playing")
        self.assertIsNone(self.browser.execute_async_script(
            "navigator.serviceWorker.getRegistration().then((r) => arguments[0](r ?? null))"))
        for action in ("Button1", "Edit1 10", "Edit2 21", "valid"):
            self.page.play(action)
        self.assertEqual(self.page.take(), ["Bonne réponse !"])
        self.assertEqual(self.kept(), [])

    def test_the_first_versions_copy_goes(self):
        """The worker's first version kept its copy in one cache, "quiborant": once the new
        worker's copy is whole, the old one is gone."""
        self.server.put("0")
        self.browser.get(self.server.url)
        # Past the HTTP cache, which must not give the first version's page at the start.
        self.assertTrue(self.browser.execute_async_script(
            "caches.open('quiborant').then((c) => c.addAll(arguments[0].map((url) =>"
            " new Request(url, {cache: 'no-store'})))).then(() => arguments[1](true),"
            " (e) => arguments[1](String(e)))", list(whole("0"))))
        self.server.put("1")
        self.assertEqual(self.start(), "1")
        self.assertTrue(self.browser.execute_async_script(
            "navigator.serviceWorker.ready.then(() => arguments[0](true));"))
        self.assertEqual(self.kept(), [whole("1")])

    def test_a_changed_worker_installs_though_the_browser_may_keep_it(self):
        """The worker's script sent with a day's cache lifetime, then changed on the server: the
        new worker installs by the next start or two."""
        worker = self.server.folder / "ce2" / "quiborant-sw.js"
        self.server.answers["/ce2/quiborant-sw.js"] = answer_kept_a_day

        def put_worker(version):
            self.server.put(version, ("quiborant-sw.js",))
            # Each version answers a message with its number, and tells the server as it takes
            # over.
            with worker.open("a", encoding="utf-8") as script:
                script.write("self.addEventListener('message', (event) =>"
                             f" event.source.postMessage('{version}'));\n"
                             "self.addEventListener('activate', () =>"
                             f" fetch('activated-{version}'));\n")

        def active():
            return self.browser.execute_async_script("""const done = arguments[0];
                navigator.serviceWorker.ready.then((registration) => {
                  navigator.serviceWorker.onmessage = (event) => done(event.data);
                  registration.active.postMessage('');
                });""")

        self.server.put("1")
        put_worker("1")
        self.install("1")
        self.assertEqual(active(), "1")
        put_worker("2")
        worker_path = "/ce2/quiborant-sw.js"
        for _ in range(2):
            asked = len(self.server.asked)
            self.start()
            # The browser checks the worker a moment after a start, once the page is quiet (a
            # second after it, in Chromium): past its HTTP cache, it asks the server.
            end = time.monotonic() + 30
            while worker_path not in self.server.asked[asked:] and time.monotonic() < end:
                time.sleep(0.1)
            if worker_path in self.server.asked[asked:]:
                break
        self.assertIn(worker_path, self.server.asked[asked:], "the browser asked for its worker")
        # The changed worker it was given installs, then takes over, however long that takes. The
        # old one is not asked meanwhile: Chromium lets a worker that skips waiting take over only
        # once the old one has no event to handle, and a message is one.
        end = time.monotonic() + 120
        while "/ce2/activated-2" not in self.server.asked and time.monotonic() < end:
            time.sleep(0.1)
        self.assertEqual(active(), "2")

    def test_serves_and_keeps_only_its_own_files(self):
        self.server.put("1")
        self.install("1")
        other = self.server.folder / "ce2" / "copie"
        other.mkdir()
        (other / PAGE.name).write_text("<!doctype html><title>Une autre page</title>")
        # The folder's own address (a directory listing) and another page of the same name.
        for path, title in (("", "Directory listing for /ce2/"),
                            ("copie/" + PAGE.name, "Une autre page")):
            with self.subTest(path or "the folder"):
                self.assertEqual(self.start(path), title)
        self.assertEqual(self.kept(), [whole("1")])
        self.starts_offline("1")

    def test_a_failed_refresh_keeps_the_working_copy(self):
        self.server.put("1")
        self.install("1")
        # The server has a new copy, which no failed refresh may bring in part.
        self.server.put("2")
        page = f"/ce2/{PAGE.name}"
        for what, answers in (
                ("not found", {page: answer_status(404)}),
                ("server error", {page: answer_status(500)}),
                ("sent elsewhere", {page: answer_redirect("/portail.html"),
                                    "/portail.html": answer_text("<title>Wi-Fi</title>")}),
                ("cut short", {page: answer_cut}),
                ("no answer", {page: answer_nothing}),
                ("the manifest failing", {"/ce2/quiborant.webmanifest": answer_status(500)}),
                ("the icon missing", {"/ce2/quiborant-256.png": answer_status(404)})):
            with self.subTest(what):
                self.server.answers = answers
                self.assertEqual([self.start(), self.start()], ["1", "1"])
                self.assertEqual(self.kept(), [whole("1")])
        self.server.answers = {}
        self.start()
        self.assertEqual(self.start(), "2")
        self.assertEqual(self.kept(), [whole("2")])
        self.starts_offline("2")

    # Run before the page's own scripts, in the page alone: when it links its manifest, registers
    # its worker and asks it to refresh the copy, and when it is ready, on the page's own clock.
    # Where the case says so, requestIdleCallback is taken away (as Safari has none), and every
    # timer of a second or more, so that nothing but the learner's action can bring the install.
    # The action (a function of the element getter), if any, is done the first time the browser
    # is idle after the page is ready, after what the page itself asked to do then, and "acted"
    # noted once it has been carried out; "waited" is noted once a second has passed after the
    # page was ready and the browser has been idle again, after whatever the page asked for then.
    WATCH = """if (location.pathname.endsWith("/%(page)s")) {
      const seen = window.quiborantSeen = {};
      const note = (what) => { seen[what] ??= performance.now(); };
      if (%(without_idle)s)
        delete window.requestIdleCallback;
      const setTimeoutBefore = window.setTimeout;
      if (%(without_long_timers)s)
        window.setTimeout = (step, delay, ...rest) =>
          delay >= 1000 ? 0 : setTimeoutBefore(step, delay, ...rest);
      const idle = (step) => window.requestIdleCallback
        ? requestIdleCallback(step, {timeout: 500}) : setTimeoutBefore(step, 100);
      if (window.ServiceWorkerContainer) {
        const register = ServiceWorkerContainer.prototype.register;
        ServiceWorkerContainer.prototype.register = function (...rest) {
          note("registered");
          return register.apply(this, rest);
        };
        const post = ServiceWorker.prototype.postMessage;
        ServiceWorker.prototype.postMessage = function (message, ...rest) {
          if (message === "refresh")
            note("refresh asked");
          return post.call(this, message, ...rest);
        };
      }
      const action = %(action)s;
      new MutationObserver(() => {
        if (document.querySelector("link[rel=manifest]"))
          note("linked");
        if (document.documentElement?.dataset.ready !== "true" || seen.ready !== undefined)
          return;
        note("ready");
        if (action)
          idle(() => {
            action((name) => document.getElementById(name));
            note("acted");
          });
        setTimeoutBefore(() => idle(() => note("waited")), 1000);
      }).observe(document, {childList: true, subtree: true, attributes: true,
                            attributeFilter: ["data-ready"]});
    }"""
    CLICK = "(element) => element('Button1').click()"
    ENTER = ("(element) => { const field = element('Edit9'); field.value = '6'; field.focus();"
             " field.dispatchEvent(new KeyboardEvent('keydown',"
             " {key: 'Enter', bubbles: true, cancelable: true})); }")

    def watched(self, start, action=None, idle=True, long_timers=True):
        """start() with WATCH in the page; returns what it saw once it waited, in milliseconds
        from the page's being ready."""
        added = self.browser.execute_cdp_cmd("Page.addScriptToEvaluateOnNewDocument", {
            "source": self.WATCH % {"page": PAGE.name, "action": action or "null",
                                    "without_idle": json.dumps(not idle),
                                    "without_long_timers": json.dumps(not long_timers)}})
        try:
            start()
        finally:
            self.browser.execute_cdp_cmd("Page.removeScriptToEvaluateOnNewDocument",
                                         {"identifier": added["identifier"]})
        WebDriverWait(self.browser, 10, poll_frequency=0.05).until(
            lambda b: self.page.js("return window.quiborantSeen.waited !== undefined"))
        return self.page.js("""const ready = performance.getEntriesByName("quiborant-ready")[0];
            return Object.fromEntries(Object.entries(window.quiborantSeen).map(
              ([what, at]) => [what, at - ready.startTime]));""")

    def test_installs_once_the_learner_has_acted_or_left_alone_a_second(self):
        """Opened from the server for the first time, the page links its manifest and registers
        its worker once the learner's first action has been carried out (a click, or Enter) and
        the browser is idle, or, left alone, a second after it is ready; so also without
        requestIdleCallback. Either way its copy is whole. From disk, it does neither."""
        for name, action, idle in (
                ("a click on Nouveau calcul", self.CLICK, True),
                ("Enter in the multiplication's first factor", self.ENTER, True),
                ("a click, without requestIdleCallback", self.CLICK, False),
                ("nothing done", None, True),
                ("nothing done, without requestIdleCallback", None, False)):
            with self.subTest(name):
                self.tearDown()
                self.setUp()
                self.server.put("1")
                # With an action, the page's timers of a second or more are gone: only the
                # action can bring the install.
                seen = self.watched(self.start, action, idle, long_timers=action is None)
                self.assertEqual(sorted(seen), (["acted"] if action else [])
                                 + ["linked", "ready", "registered", "waited"])
                if action:
                    self.assertLess(seen["acted"], seen["linked"], seen)
                    self.assertLess(seen["acted"], seen["registered"], seen)
                else:
                    self.assertGreaterEqual(seen["linked"], 1000, seen)
                    self.assertGreaterEqual(seen["registered"], 1000, seen)
                self.assertTrue(self.browser.execute_async_script(
                    "navigator.serviceWorker.ready.then(() => arguments[0](true));"))
                WebDriverWait(self.browser, 10, poll_frequency=0.1).until(
                    lambda b: self.kept() == [whole("1")])
        with self.subTest("from disk, clicked"):
            def from_disk():
                self.browser.get("about:blank")
                self.browser.get(PAGE.as_uri() + QUICK)
                self.page.wait_ready()
            seen = self.watched(from_disk, self.CLICK)
            self.assertEqual(sorted(seen), ["acted", "ready", "waited"])

    def test_a_start_from_the_copy_has_it_refreshed_once_the_learner_has_acted(self):
        """Started from the installed copy, the page has nothing asked of the server as it starts
        (the copy read, the page shown); once the learner's first action has been carried out,
        its worker refreshes the copy, and the next start shows the new page."""
        self.server.put("1")
        self.install("1")
        # A new page alone: the worker's script as it was, so that no update of the worker
        # fetches the files in its stead.
        self.server.put("2", (PAGE.name,))
        asked = len(self.server.asked)
        page = f"/ce2/{PAGE.name}"

        def start():
            self.browser.get("about:blank")
            self.browser.get(self.server.url + PAGE.name + QUICK)
            self.page.wait_ready()
        # Without the page's timers of a second or more: only the action can ask for the refresh.
        seen = self.watched(start, long_timers=False)
        self.assertNotIn("refresh asked", seen)
        self.assertNotIn(page, self.server.asked[asked:])
        self.page.play("Button1")
        WebDriverWait(self.browser, 10, poll_frequency=0.1).until(
            lambda b: self.kept() == [{**whole("1"), page: "2"}])
        self.assertIn("refresh asked", self.page.js("return Object.keys(window.quiborantSeen)"))
        self.assertEqual(self.start(), "2")


class Fragment(PageTest):
    """The address's fragment, which only tests give: the draw scripted, the hold of a control
    leaving the accessibility tree, or both in either order; anything else sets it aside whole."""

    # How long Button3, hidden with the focus, stays in the accessibility tree, in milliseconds.
    HELD = """
        const done = arguments[arguments.length - 1];
        document.getElementById('Button3').focus();
        const start = performance.now();
        quiborant.window.setVisible('Button3', false);
        (function wait() {
          if (quiborant.window.leaving)
            return setTimeout(wait, 1);
          done(performance.now() - start);
        })();"""
    # Each hold tried, with the least time a longer one of them takes.
    LONGER = {0: 200, 200: 700, 700: 10_000}

    def setUp(self):
        pass

    def test_draw_and_hold(self):
        for fragment, scripted, hold in (
                ("", False, 200),
                (DRAW, True, 200),
                ("#hold=0", False, 0),
                ("#hold=700", False, 700),
                (DRAW + "&hold=700", True, 700),
                ("#hold=700&" + DRAW[1:], True, 700),
                (QUICK, True, 0),
                # Set aside: a key twice or unknown, a value out of form, an empty part.
                (DRAW + "&hold=700&hold=0", False, 200),
                ("#hold=700&speed=1", False, 200),
                ("#constructor=1&hold=700", False, 200),
                (DRAW + "&hold=-1", False, 200),
                (DRAW + "&hold=0.5", False, 200),
                ("#draw=1,,5&hold=700", False, 200),
                ("#hold=700&", False, 200),
                ("#top", False, 200)):
            with self.subTest(fragment):
                self.page.open(draw=fragment)
                self.page.play("Button1")
                drawn = [self.page.text(name) for name in ("Numer1", "Denom1", "Numer2", "Denom2")]
                # The scripted draw's first fractions; a random draw gives them once in very many.
                (self.assertEqual if scripted else self.assertNotEqual)(drawn, ["2", "3", "5", "7"])
                held = self.browser.execute_async_script(self.HELD)
                self.assertGreaterEqual(held, hold)
                self.assertLess(held, self.LONGER[hold])


class Starting(PageTest):
    """On a slow phone (a processor six times slower, 360 x 640, touch), what the learner does the
    moment a control is there, before the page is ready, is carried out once it is: nothing is
    lost, in the order it was done."""

    # Run before the page's own scripts: once every element an action needs is in the page, the
    # action, and whether the page was still starting then.
    ACT = """if (location.protocol === "file:") {
      const element = (name) => document.getElementById(name);
      const act = () => {
        window.quiborantEarly = document.documentElement.dataset.ready !== "true";
        (%s)(element);
      };
      const needed = %s;
      const look = new MutationObserver(() => {
        if (needed.every((name) => element(name))) {
          look.disconnect();
          act();
        }
      });
      look.observe(document, {childList: true, subtree: true});
    }"""
    ENTER = ("(control) => control.dispatchEvent(new KeyboardEvent('keydown',"
             " {key: 'Enter', bubbles: true, cancelable: true}))")
    # Each case: what is done, the elements it needs, and what it must have done once the page is
    # ready: the controls shown, the focus, a field's text.
    CASES = (
        ("a click on Nouveau calcul", "(e) => e('Button1').click()", ["Button1"],
         SCRIPTS["stages"]["product"], "Edit1", ("Numer1", "2")),
        ("Enter on Nouveau calcul", f"(e) => {{ e('Button1').focus(); ({ENTER})(e('Button1')); }}",
         ["Button1"], SCRIPTS["stages"]["product"], "Edit1", ("Numer1", "2")),
        ("a multiplication typed and clicked",
         "(e) => { e('Edit9').value = '6'; e('Edit10').value = '7'; e('Button3').click(); }",
         ["Edit9", "Edit10", "Button3"], SCRIPTS["stages"]["start"], None, ("Edit11", "42")),
        ("Enter in the first factor",
         f"(e) => {{ e('Edit9').value = '6'; e('Edit9').focus(); ({ENTER})(e('Edit9')); }}",
         ["Edit9", "Edit10"], SCRIPTS["stages"]["start"], "Edit10", ("Edit9", "6")),
    )

    def setUp(self):
        self.browser.execute_cdp_cmd("Emulation.setDeviceMetricsOverride", {
            "width": 360, "height": 640, "deviceScaleFactor": 2, "mobile": True})
        self.browser.execute_cdp_cmd("Emulation.setTouchEmulationEnabled", {
            "enabled": True, "maxTouchPoints": 5})
        self.browser.execute_cdp_cmd("Emulation.setCPUThrottlingRate", {"rate": 6})

    def tearDown(self):
        self.browser.execute_cdp_cmd("Emulation.setCPUThrottlingRate", {"rate": 1})
        self.browser.execute_cdp_cmd("Emulation.clearDeviceMetricsOverride", {})
        self.browser.execute_cdp_cmd("Emulation.setTouchEmulationEnabled", {"enabled": False})

    def test_what_is_done_while_the_page_starts(self):
        for name, action, needed, shown, focused, (field, text) in self.CASES:
            with self.subTest(name):
                added = self.browser.execute_cdp_cmd("Page.addScriptToEvaluateOnNewDocument", {
                    "source": self.ACT % (action, json.dumps(needed))})
                try:
                    self.browser.get("about:blank")
                    self.browser.get(PAGE.as_uri() + QUICK)
                    self.page.wait_ready()
                finally:
                    self.browser.execute_cdp_cmd("Page.removeScriptToEvaluateOnNewDocument",
                                                 {"identifier": added["identifier"]})
                self.page.settle()
                self.assertIs(self.page.js("return window.quiborantEarly"), True)
                self.assertEqual(self.page.shown(), shown)
                self.assertEqual(self.page.text(field), text)
                if focused:
                    self.assertEqual(self.page.focused_id(), focused)


def answer_held(released):
    """The page as far as the module's bytes, the window's controls and their listeners in it;
    the script that starts it once released is set."""
    def answer(handler):
        body = pathlib.Path(handler.translate_path(handler.path)).read_bytes()
        cut = body.index(b"</div>", body.index(b'id="quiborant-wasm"')) + len(b"</div>")
        handler.send_response(200)
        handler.send_header("Content-Type", "text/html; charset=utf-8")
        handler.send_header("Content-Length", str(len(body)))
        handler.end_headers()
        handler.wfile.write(body[:cut])
        released.wait(60)
        handler.wfile.write(body[cut:])
    return answer


class HeldStart(PageTest):
    """Real keys while the page starts: the server holds the script that starts it until the keys
    are in, so that they come before the page is ready, however busy the machine. What they do is
    carried out once it is, once."""

    page_load = "none"

    # What the learner is told and what keys reach the page, from before it is ready.
    SEEN = """const element = (name) => document.getElementById(name);
        window.quiborantSeen = {said: [], keys: []};
        new MutationObserver((records) => {
          for (const record of records)
            for (const node of record.addedNodes)
              window.quiborantSeen.said.push(node.textContent);
        }).observe(element("said"), {childList: true});
        document.addEventListener("keydown", (event) => window.quiborantSeen.keys.push(
          [event.key, event.isTrusted, document.documentElement.dataset.ready ?? null]),
          {capture: true});"""

    def setUp(self):
        self.server = Server()
        self.server.put("1", (PAGE.name,))
        self.released = threading.Event()
        self.server.answers[f"/ce2/{PAGE.name}"] = answer_held(self.released)

    def tearDown(self):
        self.released.set()
        self.server.stop()
        self.server.remove()

    def press_enter(self):
        """Enter pressed and released as the keyboard does it: the browser's own answer to it (a
        button's click, from the key's character) follows unless the page prevents it."""
        for kind, typed in (("keyDown", {"text": "\r"}), ("keyUp", {})):
            self.browser.execute_cdp_cmd("Input.dispatchKeyEvent", {
                "type": kind, "key": "Enter", "code": "Enter", "windowsVirtualKeyCode": 13,
                **typed})

    def test_enter_on_a_calculators_button(self):
        """Enter on the multiplication's "Exécuter": the product is computed once, not by the
        page's Enter and again by the browser's click."""
        page = self.page
        self.browser.get("about:blank")
        self.browser.get(self.server.url + PAGE.name + QUICK)
        WebDriverWait(self.browser, 30, poll_frequency=0.02).until(lambda b: b.execute_script(
            "return document.getElementById('quiborant-wasm') !== null"))
        page.js(self.SEEN + """
            element("Edit9").value = "6";
            element("Edit10").value = "7";
            element("Button3").focus();""")
        self.press_enter()
        self.assertEqual(page.js("return window.quiborantSeen.keys"), [["Enter", True, None]])
        self.released.set()
        page.wait_ready()
        page.settle()
        self.assertEqual(page.take(), [])
        self.assertEqual(page.text("Edit11"), "42")
        # Computed once: told once.
        self.assertEqual(page.js("return window.quiborantSeen.said"), ["Produit : 42"])


class CannotRun(PageTest):
    """Where the page cannot run, the window goes and a French sentence says why and what to do,
    read by a screen reader as an alert."""

    NO_SCRIPT = ("Cet exercice a besoin de JavaScript. Activez JavaScript dans les réglages du "
                 "navigateur, puis rechargez la page.")
    TOO_OLD = ("Ce navigateur ne peut pas faire fonctionner cet exercice. Mettez-le à jour ou "
               "ouvrez cette page avec un autre navigateur.")
    # What each browser lacks, made so before the page's first script runs.
    LACKS = {
        "no WebAssembly": "delete globalThis.WebAssembly;",
        # As a browser without WebAssembly's exceptions: the module does not compile.
        "a module it cannot compile": """(() => {
            const refuse = () => { throw new WebAssembly.CompileError("invalid opcode 0x6"); };
            WebAssembly.Module = function Module() { refuse(); };
            for (const name of ["compile", "instantiate", "compileStreaming",
                                "instantiateStreaming"])
              WebAssembly[name] = async () => refuse();
          })();""",
        # Each feature the page uses that an older browser lacks (Safari before 15.4: the
        # modal dialog and Object.hasOwn).
        "no WebAssembly exceptions": "WebAssembly.validate = () => false;",
        "no modal dialog": "delete HTMLDialogElement.prototype.showModal;",
        "no dialog element": "delete globalThis.HTMLDialogElement;",
        # Lacking for the page's scripts alone: the driver's own scripts use it.
        "no Object.hasOwn": """(() => {
            const hasOwn = Object.hasOwn;
            Object.defineProperty(Object, "hasOwn", { configurable: true,
              get: () => (document.currentScript ? undefined : hasOwn) });
          })();""",
        "no TextDecoder": "delete globalThis.TextDecoder;",
        "no crypto.getRandomValues": "delete Crypto.prototype.getRandomValues;",
        "no formatToParts": "delete Intl.NumberFormat.prototype.formatToParts;",
        "no queueMicrotask": "delete globalThis.queueMicrotask;",
        "no ResizeObserver": "delete globalThis.ResizeObserver;",
        "no canvas to measure text":
            "HTMLCanvasElement.prototype.getContext = function getContext() { return null; };",
    }
    STOPPED = "Une erreur a arrêté l'exercice. Rechargez la page pour recommencer."
    # What fails once the page is ready, as the learner plays: each is done in a task of its own
    # (as a browser event would), so that nothing but the page sees the error.
    FAILURES = {
        "a box that cannot open": """HTMLDialogElement.prototype.showModal = function () {
            throw new TypeError("showModal is not a function"); };
            document.getElementById("Edit1").value = "abc";
            document.getElementById("Edit2").value = "1";
            setTimeout(() => document.getElementById("valid").click());""",
        "an error in the window's script": """quiborant.window.setText = () => {
            throw new Error("setText"); };
            setTimeout(() => document.getElementById("Button3").click());""",
        # The module's abort(), as its script has it.
        "an abort": "setTimeout(() => abort('a test'));",
        # A read far outside the module's memory: a trap.
        "a trap": "setTimeout(() => Module._quiborant_event(0x7ffffff0));",
        "an error in a listener": """document.getElementById("Button4").addEventListener(
            "click", () => { throw new Error("listener"); });
            setTimeout(() => document.getElementById("Button4").click());""",
    }

    def setUp(self):
        pass

    def open_lacking(self, source):
        added = self.browser.execute_cdp_cmd("Page.addScriptToEvaluateOnNewDocument",
                                             {"source": source})
        try:
            self.browser.get("about:blank")
            self.browser.get(PAGE.as_uri())
        finally:
            self.browser.execute_cdp_cmd("Page.removeScriptToEvaluateOnNewDocument",
                                         {"identifier": added["identifier"]})

    def alerts_shown(self):
        return [e.text for e in self.browser.find_elements(By.CSS_SELECTOR, "[role=alert]")
                if e.is_displayed()]

    def names_by_role(self):
        """What a screen reader is offered: each role's names."""
        roles = {}
        for node in self.page.ax_nodes():
            roles.setdefault(node.get("role", {}).get("value"), []).append(
                node.get("name", {}).get("value", ""))
        return roles

    def assert_cannot_run(self, sentence):
        WebDriverWait(self.browser, 10, poll_frequency=0.05).until(
            lambda b: b.execute_script("return document.readyState") == "complete")
        self.assertEqual(self.alerts_shown(), [sentence])
        self.assertFalse(self.page.element("Fm").is_displayed())
        # Out of what a screen reader is offered: no control of the window is left, and the
        # sentence is an alert.
        roles = self.names_by_role()
        for role in ("button", "textbox", "radio", "group", "main", "image"):
            self.assertNotIn(role, roles)
        self.assertEqual(len(roles.get("alert", [])), 1)
        self.assertIn(sentence, roles.get("StaticText", []))

    def test_without_javascript(self):
        self.browser.execute_cdp_cmd("Emulation.setScriptExecutionDisabled", {"value": True})
        try:
            self.browser.get("about:blank")
            self.browser.get(PAGE.as_uri())
            self.assert_cannot_run(self.NO_SCRIPT)
        finally:
            self.browser.execute_cdp_cmd("Emulation.setScriptExecutionDisabled", {"value": False})

    def test_a_failure_after_the_start(self):
        for failure, source in self.FAILURES.items():
            with self.subTest(failure):
                self.page.open()
                self.page.play("Button1")
                self.page.js(source)
                WebDriverWait(self.browser, 10, poll_frequency=0.05).until(
                    lambda b: self.page.js("return document.documentElement.dataset.stopped"))
                self.assertEqual(self.alerts_shown(), [self.STOPPED])
                self.assertFalse(self.page.element("Fm").is_displayed())
                # Said once: no box came on the error road, and it came back to the page.
                self.assertEqual(self.page.js("return document.querySelectorAll('dialog').length"),
                                 0)
                # What a screen reader is offered: the sentence, and the one button that starts
                # again, which has the focus.
                roles = self.names_by_role()
                for role in ("textbox", "radio", "group", "main", "dialog", "alertdialog"):
                    self.assertNotIn(role, roles)
                self.assertEqual(roles.get("button"), ["Recharger la page"])
                self.assertEqual(self.page.focused_id(), "reload")
                self.page.js("window.quiborantBeforeReload = true")
                self.page.element("reload").click()
                self.page.wait_ready()
                self.assertIsNone(self.page.js("return window.quiborantBeforeReload ?? null"))
                self.assertFalse(self.page.element("stopped").is_displayed())

    def test_a_browser_that_cannot_run_the_module(self):
        for lack, source in self.LACKS.items():
            with self.subTest(lack):
                self.open_lacking(source)
                self.assert_cannot_run(self.TOO_OLD)
                self.assertIsNone(self.page.js("return document.documentElement.dataset.ready"
                                               " ?? null"))
        # The same browser runs the page once it has what the page needs.
        self.page.open()
        self.assertFalse(self.page.element("cannot-run").is_displayed())
        self.page.play("Button1")
        self.assertEqual(self.page.shown(), SCRIPTS["stages"]["product"])


if __name__ == "__main__":
    unittest.main(verbosity=2)
