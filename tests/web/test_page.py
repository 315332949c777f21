#!/usr/bin/python3
"""The web page in Debian's headless Chromium, opened from disk: the C++ computes the division's
text with the browser language's decimal separator, and Chromium's accessibility tree names the
fields.

    test_page.py PATH/TO/quiborant.html
"""
import os
import pathlib
import shutil
import sys
import tempfile
import unittest

from selenium import webdriver
from selenium.webdriver.chrome.service import Service
from selenium.webdriver.common.by import By
from selenium.webdriver.support.ui import WebDriverWait

PAGE = pathlib.Path(sys.argv.pop(1) if len(sys.argv) > 1 else "quiborant.html").resolve()

# Chromium headless as root, with nothing running in the background that reaches the network.
FLAGS = ("--headless", "--no-sandbox", "--disable-gpu", "--disable-quic", "--no-first-run",
         "--disable-background-networking", "--disable-component-update", "--disable-sync")


def start_browser(language, profile):
    options = webdriver.ChromeOptions()
    options.binary_location = os.environ.get("QUIBORANT_CHROMIUM", "/usr/bin/chromium")
    for flag in FLAGS:
        options.add_argument(flag)
    options.add_argument(f"--user-data-dir={profile}")
    options.add_argument(f"--lang={language}")
    options.add_experimental_option("prefs", {"intl.accept_languages": language})
    driver = os.environ.get("QUIBORANT_CHROMEDRIVER", "/usr/bin/chromedriver")
    return webdriver.Chrome(service=Service(driver), options=options)


class PageTest(unittest.TestCase):
    language = "fr"

    @classmethod
    def setUpClass(cls):
        cls.profile = tempfile.mkdtemp(prefix="quiborant-chromium-")
        cls.browser = start_browser(cls.language, cls.profile)
        cls.browser.get(PAGE.as_uri())
        # The button is enabled once the WebAssembly has started.
        WebDriverWait(cls.browser, 30).until(lambda b: b.find_element(By.ID, "Button4").is_enabled())

    @classmethod
    def tearDownClass(cls):
        cls.browser.quit()
        shutil.rmtree(cls.profile, ignore_errors=True)

    def divide(self, dividend, divisor):
        for name, text in (("Edit12", dividend), ("Edit13", divisor)):
            field = self.browser.find_element(By.ID, name)
            field.clear()
            field.send_keys(text)
        self.browser.find_element(By.ID, "Button4").click()
        return self.browser.find_element(By.ID, "Edit14").get_attribute("value")


class French(PageTest):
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

    def test_an_empty_field_clears_the_result(self):
        self.divide("10", "4")
        self.assertEqual(self.divide("", "4"), "")

    def test_errors_reach_the_script_as_messages(self):
        call = "return quiborant.divide(arguments[0], arguments[1]);"
        for dividend, divisor, message in (
                ("5", "0", "Floating point division by zero"),
                ("0", "0", "Invalid floating point operation"),
                ("1,5", "2", "'1,5' is not a valid integer value"),
                ("<b>1</b>", "2", "'<b>1</b>' is not a valid integer value")):
            with self.subTest(f"{dividend} / {divisor}"):
                self.assertEqual(self.browser.execute_script(call, dividend, divisor),
                                 {"status": 2, "text": message})
        # The last shown result stays.
        self.assertEqual(self.divide("8", "2"), "4")
        self.browser.find_element(By.ID, "Edit12").clear()
        self.browser.find_element(By.ID, "Edit12").send_keys("5")
        self.browser.find_element(By.ID, "Edit13").clear()
        self.browser.find_element(By.ID, "Edit13").send_keys("0")
        self.browser.find_element(By.ID, "Button4").click()
        self.assertEqual(self.browser.find_element(By.ID, "Edit14").get_attribute("value"), "4")

    def test_accessibility_tree(self):
        self.divide("10", "4")
        nodes = self.browser.execute_cdp_cmd("Accessibility.getFullAXTree", {})["nodes"]

        def named(role, name):
            found = [n for n in nodes if not n.get("ignored")
                     and n.get("role", {}).get("value") == role
                     and n.get("name", {}).get("value") == name]
            self.assertEqual(len(found), 1, f"one {role} named {name!r}")
            return found[0]

        for name, description in (
                ("Dividende", "Calculette à division. Entrée passe au diviseur"),
                ("Diviseur", "Calculette à division. Entrée calcule le quotient"),
                ("Quotient", "Calculette à division : le résultat")):
            field = named("textbox", name)
            self.assertEqual(field.get("description", {}).get("value"), description)
        self.assertEqual(named("textbox", "Quotient")["value"]["value"], "2,5")
        named("button", "Exécuter")
        named("group", "Calculette à division")

    def test_nothing_is_fetched(self):
        self.divide("1", "3")
        self.assertEqual(self.browser.execute_script(
            "return performance.getEntriesByType('resource').map((e) => e.name);"), [])


class English(PageTest):
    language = "en-US"

    def test_decimal_point(self):
        self.assertEqual(self.divide("10", "4"), "2.5")
        self.assertEqual(self.divide("-7", "2"), "-3.5")


if __name__ == "__main__":
    unittest.main(verbosity=2)
