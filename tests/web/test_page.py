#!/usr/bin/python3
"""The web page in Debian's headless Chromium, driven as a learner drives it: the whole exercises
of tests/scripts/exercises.json (which the desktop window test plays too), the boxes, the
keyboard, both decimal separators, the page from disk and the installed application offline,
and Chromium's accessibility tree.

    test_page.py PATH/TO/quiborant.html
"""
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
from selenium.common.exceptions import TimeoutException
from selenium.webdriver.chrome.service import Service
from selenium.webdriver.common.by import By
from selenium.webdriver.common.keys import Keys
from selenium.webdriver.support.ui import WebDriverWait

PAGE = pathlib.Path(sys.argv.pop(1) if len(sys.argv) > 1 else "quiborant.html").resolve()
SCRIPTS = json.loads((pathlib.Path(__file__).resolve().parent.parent / "scripts" / "exercises.json")
                     .read_text(encoding="utf-8"))
DRAW = "#draw=" + ",".join(str(n) for n in SCRIPTS["draw"])

# Chromium headless as root, with nothing running in the background that reaches the network.
FLAGS = ("--headless", "--no-sandbox", "--disable-gpu", "--disable-quic", "--no-first-run",
         "--disable-background-networking", "--disable-component-update", "--disable-sync",
         "--window-size=800,600")

NAMES = ("Label1", "Label2", "Label3", "Label5", "Numer1", "Denom1", "Numer2", "Denom2", "Label6",
         "sign1", "sign2", "Label11", "Label13", "Edit1", "Button1", "Button2", "Edit2", "Edit3",
         "Edit4", "valid", "sos", "Label12", "Label10", "Button3", "Edit9", "Edit10", "Edit11",
         "GroupBox1", "Label14", "Label15", "Button4", "Edit12", "Edit13", "Edit14", "more",
         "nomore")

# The desktop window's layout: left, top in the window's client area, and the size where the
# control does not size itself to its caption.
LAYOUT = {
    "Label1": (148, 124, None), "Label2": (36, 124, None), "Label3": (220, 124, None),
    "Label5": (92, 124, None), "Numer1": (32, 112, (41, 18)), "Denom1": (32, 144, (41, 18)),
    "Numer2": (88, 112, (41, 18)), "Denom2": (88, 144, (41, 18)), "Label6": (134, 123, None),
    "sign1": (78, 123, None), "sign2": (198, 123, None), "Label11": (24, 16, None),
    "Label13": (24, 48, None), "Edit1": (149, 104, (41, 26)), "Button1": (352, 16, (97, 25)),
    "Button2": (464, 16, (89, 25)), "Edit2": (149, 144, (41, 26)), "Edit3": (221, 104, (41, 26)),
    "Edit4": (221, 144, (41, 26)), "valid": (432, 120, (73, 25)), "sos": (8, 272, (273, 65)),
    "Label12": (136, 296, None), "Label10": (73, 296, None), "Button3": (208, 296, (57, 25)),
    "Edit9": (24, 296, (41, 26)), "Edit10": (88, 296, (41, 26)), "Edit11": (152, 296, (49, 26)),
    "GroupBox1": (296, 272, (273, 65)), "Label14": (424, 296, None), "Label15": (363, 296, None),
    "Button4": (496, 296, (57, 25)), "Edit12": (312, 296, (41, 26)),
    "Edit13": (376, 296, (41, 26)), "Edit14": (440, 296, (49, 26)), "more": (152, 192, (305, 17)),
    "nomore": (152, 224, (297, 17)),
}

ISOLATES = str.maketrans("", "", "\u2068\u2069")


def start_browser(language, profile, width=800):
    options = webdriver.ChromeOptions()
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

    def open(self, url=None, draw=DRAW):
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
        """Records and closes every box the handler shows, until it has run to its end."""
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


class PageTest(unittest.TestCase):
    language = "fr"
    width = 800

    @classmethod
    def setUpClass(cls):
        cls.profile = tempfile.mkdtemp(prefix="quiborant-chromium-")
        cls.browser = start_browser(cls.language, cls.profile, cls.width)
        cls.page = Page(cls.browser)

    @classmethod
    def tearDownClass(cls):
        cls.browser.quit()
        shutil.rmtree(cls.profile, ignore_errors=True)

    def setUp(self):
        self.page.open()


class WholeExercises(PageTest):
    def test_every_script(self):
        for script in SCRIPTS["scripts"]:
            with self.subTest(script["name"]):
                self.page.open()
                for action in script["actions"]:
                    self.page.play(action)
                self.assertEqual(self.page.take(), script["boxes"])
                self.assertEqual(self.page.shown(), SCRIPTS["stages"][script["stage"]])
                for name, text in script["texts"].items():
                    self.assertEqual(self.page.text(name), text, name)
                self.assertEqual(self.page.js("return Module._quiborant_product_step()"),
                                 1 if script["stage"] == "product" else 0)
                if script["stage"] != "choice":
                    self.assertFalse(self.page.element("more").is_selected())
                    self.assertFalse(self.page.element("nomore").is_selected())


class Window(PageTest):
    def test_start_state_and_layout(self):
        page = self.page
        self.assertEqual(self.browser.title, "QUIBORANT")
        self.assertEqual(page.shown(), SCRIPTS["stages"]["start"])
        # Every control is in its place once shown.
        page.play("Button1")
        page.play("Edit1 20")
        page.play("Edit2 42")
        page.play("valid")
        page.play("Button3")
        page.js("""for (const id of ['Label3', 'sign2', 'Edit3', 'Edit4', 'valid', 'Button1'])
                     document.getElementById(id).hidden = false;""")
        for name, (left, top, size) in LAYOUT.items():
            with self.subTest(name):
                box = page.js("""
                    const c = document.getElementById(arguments[0]);
                    const r = (c.type === 'radio' ? c.parentElement : c).getBoundingClientRect();
                    const w = document.getElementById('Fm').getBoundingClientRect();
                    return [r.left - w.left, r.top - w.top, r.width, r.height];""", name)
                self.assertEqual(box[:2], [left, top])
                if size:
                    self.assertEqual(box[2:], list(size))
                # Inside the window.
                self.assertLessEqual(box[0] + box[2], 583)
                self.assertLessEqual(box[1] + box[3], 345)

    def test_texts_and_font(self):
        page = self.page
        for name, text in (
                ("Label11", "Entraînez-vous à calculer des produits de fractions."),
                ("Label13", "Cliquez sur Nouveau Calcul pour commencer."),
                ("Button1", "Nouveau calcul"), ("Button2", "Quitter"), ("valid", "Valider"),
                ("Button3", "Exécuter"), ("Button4", "Exécuter"), ("Label1", "_______"),
                ("Label2", "_____"), ("sign1", "x"), ("Label15", ":"), ("Numer1", "")):
            self.assertEqual(page.text(name), text, name)
        for name, caption in (("more", "Je peux proposer une forme simplifiée"),
                              ("nomore", "Je ne peux pas proposer une forme simplifiée")):
            self.assertEqual(page.js("return document.getElementById(arguments[0]).labels[0]"
                                     ".textContent", name), caption)
        for name, legend in (("sos", "Calculette à multiplication"),
                             ("GroupBox1", "Calculette à division")):
            self.assertEqual(page.js("return document.querySelector('#' + arguments[0] + "
                                     "' > legend').textContent", name), legend)
        # The web font inside the page is the one drawn: nothing on this machine is Comic Sans.
        self.assertTrue(page.js("return document.fonts.check('13px \"Comic Neue\"')"))
        self.assertEqual(page.js("return [...document.fonts].filter((f) => f.status === 'loaded')"
                                 ".map((f) => f.family)"), ["Comic Neue"])

    def test_plain_text_boxes(self):
        page = self.page
        page.play("Button1")
        for typed in ("<b>1</b>", "<img src=x onerror=\"document.title='pwned'\">",
                      "\u202eabc"):
            with self.subTest(typed):
                page.type("Edit1", "10")
                page.type("Edit2", typed)
                page.element("valid").click()
                WebDriverWait(self.browser, 10, poll_frequency=0.02).until(lambda b: page.box_open())
                # The characters as typed, between isolates, and nothing made of them.
                self.assertEqual(page.box_text(),
                                 "'\u2068" + typed + "\u2069' is not a valid integer value.")
                self.assertEqual(page.js("return document.querySelectorAll('#box b, #box img,"
                                         " body img').length"), 0)
                page.settle()
                self.assertEqual(self.browser.title, "QUIBORANT")
                self.assertEqual(page.take(), [f"error: '{typed}' is not a valid integer value."])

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

    def test_changes_after_a_box_wait_for_it(self):
        """What a handler does after its box shows once the box is closed, in order, and what it
        reads meanwhile is what those changes will leave."""
        page = self.page
        page.play("Button1")
        seen = page.js("""
            const p = quiborantPage, e = (name) => document.getElementById(name);
            e('Edit9').value = 'before';
            e('more').checked = true;
            p.showBox(false, 'first');
            p.setText('Edit9', 'after');
            p.uncheck('more');
            p.setVisible('Button3', false);
            p.showBox(true, 'second');
            p.focus('Edit10');
            return [p.busy, p.text('Edit9'), e('Edit9').value, p.isChecked('more'),
                    e('more').checked, e('Button3').hidden];""")
        self.assertEqual(seen, [True, "after", "before", False, True, False])
        page.settle()
        self.assertEqual(page.take(), ["first", "error: second"])
        self.assertEqual(page.js("return [quiborantPage.busy, document.getElementById('Edit9')"
                                 ".value, document.getElementById('more').checked,"
                                 " document.getElementById('Button3').hidden]"),
                         [False, "after", False, True])
        self.assertEqual(page.focused_id(), "Edit10")

    def test_box_is_modal(self):
        page = self.page
        page.play("Button1")
        page.element("valid").click()
        WebDriverWait(self.browser, 10, poll_frequency=0.02).until(lambda b: page.box_open())
        self.assertEqual(page.focused_id(), "box-ok")
        # Nothing behind the box takes a click or a key.
        self.assertTrue(page.js("return document.getElementById('Fm').matches(':modal') === false"
                                " && document.querySelector('#box:modal') !== null"))
        page.js("document.getElementById('Edit9').focus()")
        self.assertEqual(page.focused_id(), "box-ok")
        page.js("document.getElementById('Button3').click()")
        self.assertTrue(page.box_open())
        # Esc presses "OK"; the flow goes on and puts the focus back.
        page.settle(close_with=Keys.ESCAPE)
        self.assertEqual(page.take(), ["error: '' is not a valid integer value."])
        self.assertEqual(page.focused_id(), "valid")

    def test_long_results_show_that_they_go_on(self):
        page = self.page
        for a, b, result, whole in (("6", "7", "42", True), ("999", "999", "998001", True),
                                    ("1111", "1111", "1234321", True),
                                    ("4000", "4000", "16000000", False),
                                    ("-2147483648", "2147483647", "-4611686016279904256", False)):
            with self.subTest(f"{a} x {b}"):
                page.type("Edit9", a)
                page.type("Edit10", b)
                page.play("Button3")
                field = page.element("Edit11")
                self.assertEqual(page.text("Edit11"), result)
                self.assertEqual(field.get_attribute("data-cut"), "false" if whole else "true")
                self.assertEqual(field.get_attribute("title"), "" if whole else result)
                size = float(field.value_of_css_property("font-size")[:-2])
                self.assertGreaterEqual(size, 10)
                # What the field draws agrees with what was measured: whole, or cut at 10 pixels.
                overflows = page.js("const f = document.getElementById('Edit11');"
                                    " return f.scrollWidth > f.clientWidth")
                self.assertEqual(overflows, not whole)
                if not whole:
                    self.assertEqual(size, 10)
                self.assertEqual(page.js("return document.getElementById('Edit11').scrollLeft"), 0)
        # A result the learner scrolled along shows from its start once it changes.
        page.js("document.getElementById('Edit11').scrollLeft = 30")
        self.assertGreater(page.js("return document.getElementById('Edit11').scrollLeft"), 0)
        page.type("Edit9", "-2147483647")
        page.play("Button3")
        self.assertEqual(page.text("Edit11"), "-4611686014132420609")
        self.assertEqual(page.js("return document.getElementById('Edit11').scrollLeft"), 0)

    def test_quit_starts_again_in_a_tab_it_cannot_close(self):
        page = self.page
        for action in ("Button1", "Edit1 10", "Edit2 21", "valid"):
            page.play(action)
        page.take()
        page.element("Button2").click()
        page.wait_ready()
        WebDriverWait(self.browser, 10, poll_frequency=0.02).until(
            lambda b: page.shown() == SCRIPTS["stages"]["start"])
        self.assertEqual(page.text("Edit1"), "")
        self.assertEqual(page.text("Numer1"), "")

    def test_quit_closes_a_window_a_script_opened(self):
        page = self.page
        first = self.browser.current_window_handle
        page.js("window.open(arguments[0], 'quiborant')", PAGE.as_uri())
        WebDriverWait(self.browser, 10, poll_frequency=0.02).until(lambda b: len(b.window_handles) == 2)
        self.browser.switch_to.window([h for h in self.browser.window_handles if h != first][0])
        page.wait_ready()
        page.element("Button2").click()
        WebDriverWait(self.browser, 10, poll_frequency=0.02).until(lambda b: len(b.window_handles) == 1)
        self.browser.switch_to.window(first)

    def test_nothing_leaves_the_page(self):
        page = self.page
        for action in ("Button1", "Edit1 10", "Edit2 21", "valid", "more", "Edit12 1",
                       "Edit13 3", "Button4"):
            page.play(action)
        self.assertEqual(page.js("return performance.getEntriesByType('resource')"
                                 ".map((e) => e.name)"), [])
        self.assertEqual(page.js("return document.cookie"), "")
        self.assertEqual(page.js("return [localStorage.length, sessionStorage.length]"), [0, 0])
        self.assertIn("default-src 'none'", page.js(
            "return document.querySelector('meta[http-equiv=Content-Security-Policy]').content"))


class Keyboard(PageTest):
    def keys(self, *keys):
        self.page.focused().send_keys(*keys)
        self.page.settle()

    def test_a_whole_exercise_by_keyboard(self):
        page = self.page
        page.js("document.activeElement.blur()")
        self.keys(Keys.TAB)
        self.assertEqual(page.focused_id(), "Button1")
        self.keys(Keys.ENTER)
        self.assertEqual(page.shown(), SCRIPTS["stages"]["product"])
        self.assertEqual(page.focused_id(), "Edit1")
        self.keys("20", Keys.ENTER)
        self.assertEqual(page.focused_id(), "Edit2")
        self.keys("42", Keys.ENTER)
        self.assertEqual(page.take(), ["Bonne réponse !"])
        self.assertEqual(page.focused_id(), "more")
        # While the choice is asked "Valider" is hidden: Enter in Edit2 does nothing.
        page.element("Edit2").send_keys(Keys.ENTER)
        page.settle()
        self.assertEqual(page.take(), [])
        page.js("document.getElementById('more').focus()")
        self.keys(Keys.SPACE)
        self.assertEqual(page.shown(), SCRIPTS["stages"]["simplification"])
        self.assertEqual(page.focused_id(), "Edit3")
        self.keys("10", Keys.ENTER)
        self.assertEqual(page.focused_id(), "Edit4")
        self.keys("21", Keys.ENTER)
        self.assertEqual(page.take(), ["Bonne réponse !"])
        self.assertEqual(page.shown(), SCRIPTS["stages"]["ended simplified"])
        self.assertEqual(page.focused_id(), "Button1")
        self.keys(Keys.SPACE)
        self.assertEqual(page.shown(), SCRIPTS["stages"]["product"])
        self.assertEqual(page.focused_id(), "Edit1")

    def test_calculators_by_keyboard(self):
        page = self.page
        page.element("Edit9").click()
        self.keys("6", Keys.ENTER)
        self.assertEqual(page.focused_id(), "Edit10")
        self.keys("7", Keys.ENTER)
        self.assertEqual(page.text("Edit11"), "42")
        self.assertEqual(page.focused_id(), "Edit10")
        page.element("Edit12").click()
        self.keys("10", Keys.ENTER, "0", Keys.ENTER)
        self.assertEqual(page.take(), ["error: Floating point division by zero."])
        self.assertEqual(page.focused_id(), "Edit13")

    def test_tab_order(self):
        page = self.page
        page.element("Button1").click()
        page.settle()
        page.js("document.getElementById('Button1').hidden = false;"
                "document.getElementById('Button1').focus()")
        order = []
        for _ in range(11):
            self.page.focused().send_keys(Keys.TAB)
            order.append(page.focused_id())
        # The result fields are not tab stops; hidden controls are skipped.
        self.assertEqual(order, ["Edit1", "Edit2", "valid", "Edit9", "Edit10", "Button4",
                                 "Edit12", "Edit13", "Button3", "Button2"] + order[10:])

    def test_enter_presses_the_focused_button_once(self):
        page = self.page
        page.type("Edit9", "6")
        page.type("Edit10", "7")
        page.js("document.getElementById('Button3').focus()")
        # Held down: the key repeats, the button is pressed once.
        for repeat in (False, True, True):
            self.browser.execute_cdp_cmd("Input.dispatchKeyEvent", {
                "type": "keyDown", "key": "Enter", "code": "Enter", "windowsVirtualKeyCode": 13,
                "autoRepeat": repeat})
        self.browser.execute_cdp_cmd("Input.dispatchKeyEvent", {
            "type": "keyUp", "key": "Enter", "code": "Enter", "windowsVirtualKeyCode": 13})
        page.settle()
        self.assertEqual(page.text("Edit11"), "42")
        self.assertEqual(page.js("return document.getElementById('said').textContent"),
                         "Produit : 42")
        page.type("Edit9", "7")
        page.js("document.getElementById('Button2').focus()")
        self.keys(Keys.ENTER)
        page.wait_ready()
        self.assertEqual(page.text("Edit9"), "")


class French(PageTest):
    def divide(self, dividend, divisor):
        self.page.type("Edit12", dividend)
        self.page.type("Edit13", divisor)
        self.page.play("Button4")
        return self.page.text("Edit14")

    def test_opened_from_disk(self):
        self.assertTrue(self.browser.current_url.startswith("file://"))
        self.assertEqual(self.browser.title, "QUIBORANT")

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

        # A box is a modal alert dialog named by its title, described by its text.
        page.element("valid").click()
        WebDriverWait(self.browser, 10, poll_frequency=0.02).until(lambda b: page.box_open())
        nodes = page.ax_nodes()
        dialog = named("alertdialog", "Quiborant")
        self.assertEqual(dialog.get("description", {}).get("value"),
                         "'\u2068\u2069' is not a valid integer value.")
        self.assertIn({"name": "modal", "value": {"type": "boolean", "value": True}},
                      dialog.get("properties", []))
        named("button", "OK")
        page.settle()


class English(PageTest):
    language = "en-US"

    def test_decimal_point(self):
        for dividend, divisor, text in (("10", "4", "2.5"), ("-7", "2", "-3.5")):
            self.page.type("Edit12", dividend)
            self.page.type("Edit13", divisor)
            self.page.play("Button4")
            self.assertEqual(self.page.text("Edit14"), text)


class Phone(PageTest):
    width = 360

    def test_the_whole_window_fits(self):
        page = self.page
        page.play("Button1")
        box = page.js("const r = document.getElementById('Fm').getBoundingClientRect();"
                      "return [r.left, r.right, r.bottom, document.documentElement.clientWidth];")
        self.assertEqual(box[0], 0)
        self.assertLessEqual(box[1], box[3])
        self.assertGreater(box[1], box[3] - 2)
        self.assertEqual(page.js("return document.documentElement.scrollWidth"
                                 " <= document.documentElement.clientWidth"), True)
        # Still played as a learner plays it.
        for action in ("Edit1 10", "Edit2 21", "valid", "nomore"):
            page.play(action)
        self.assertEqual(page.take(), ["Bonne réponse !",
                                       "En effet, vous pouvez passer à un autre calcul."])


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


# What each cache of the page's origin holds: for each address, the copy's version in it.
KEPT = """const done = arguments[0];
(async () => {
  const kept = [];
  for (const name of await caches.keys()) {
    const files = {};
    const cache = await caches.open(name);
    for (const request of await cache.keys()) {
      const bytes = await (await cache.match(request)).arrayBuffer();
      const mark = /QUIBORANT-COPY-([0-9]+)/.exec(new TextDecoder("latin1").decode(bytes));
      files[new URL(request.url).pathname] = mark ? mark[1] : "?";
    }
    kept.push(files);
  }
  done(kept);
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
        self.browser.get(self.server.url + path + (DRAW if path == PAGE.name else ""))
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
        return self.browser.execute_async_script(KEPT)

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
        self.go_offline()
        self.assertEqual(self.start(), "1")
        self.page.play("Button1")
        self.assertEqual(self.page.shown(), SCRIPTS["stages"]["product"])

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
        # The server gone and the browser offline.
        self.go_offline()
        self.assertEqual(self.start(), "2")
        self.page.play("Button1")
        self.assertEqual(self.page.shown(), SCRIPTS["stages"]["product"])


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

    def assert_cannot_run(self, sentence):
        WebDriverWait(self.browser, 10, poll_frequency=0.05).until(
            lambda b: b.execute_script("return document.readyState") == "complete")
        shown = [e for e in self.browser.find_elements(By.CSS_SELECTOR, "[role=alert]")
                 if e.is_displayed()]
        self.assertEqual([e.text for e in shown], [sentence])
        self.assertFalse(self.page.element("Fm").is_displayed())
        # Out of what a screen reader is offered: no control of the window is left, and the
        # sentence is an alert.
        roles = {}
        for node in self.page.ax_nodes():
            roles.setdefault(node.get("role", {}).get("value"), []).append(
                node.get("name", {}).get("value", ""))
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
