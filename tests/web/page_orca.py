#!/usr/bin/python3
"""Plays the page by keyboard alone under the Orca screen reader, in Debian's Chromium or Firefox
ESR (not headless: only a browser on a display talks AT-SPI), and checks what Orca says after
each key.

    page_orca.py chromium|firefox PATH/TO/quiborant.html

The desktop (Xvfb, session and accessibility buses) and Orca are those of the window's test
(tests/accessibility/orca_test.py); the keys are the same, through the X server. Orca's speech
is on with no synthesizer behind it: with speech off it drops what it says of its own, and a
live region's words are among those. The draw is scripted to give 10/17 x 13/10, the exercise
docs/accessibility.md shows on the desktop.

Where Chromium and Orca necessarily say it otherwise than the desktop, the test expects the
page's words: fields are "zone de saisie" (not "texte") with their text and whether it is
selected, a box is its button, then its title and text, each said once (BOX), a live region's
words come without a final full stop and after the field the focus went to (in either order in
Firefox, which tells the two in either order); Orca's own "Mode focus" / "Mode navigation" are
left out, as the keys' echo is. docs/web.md lists every difference.

QUIBORANT_ORCA_LOG=FILE keeps Orca's whole debug output there.
"""

import json
import os
import pathlib
import re
import sys

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parent.parent / "accessibility"))

from desktop import Failure, print, wait_for  # noqa: E402
from orca_test import (Keyboard, find_run, key_echo, matches, run_under_orca,  # noqa: E402
                       unheard)

DRAW = "#draw=15,8,9,12"  # each draw's offset: denominators 17 and 10, numerators 10 and 13
EXERCISE = "10 sur 17 multiplié par 13 sur 10"
LOADED = "Chargement de QUIBORANT terminé."
# Orca's own words as it moves between reading the page and typing into a field.
MODES = ("Mode focus", "Mode navigation")

# All Orca says as a box opens (text: the box's text), but for its own mode. Chromium tells the
# focus on "OK", then the box's message, an alert; in Firefox "OK" is described by the box's title
# and text.
BOX = {
    "chromium": lambda text: ["OK bouton.", "Quiborant.", text],
    "firefox": lambda text: ["OK bouton.", "Quiborant " + text],
}

# On a display, as root in a container, with a fresh profile in French that offers no
# translation and reaches no network in the background.
FLAGS = ("--no-sandbox", "--force-renderer-accessibility", "--no-first-run", "--lang=fr",
         "--disable-gpu", "--disable-background-networking", "--disable-component-update",
         "--disable-sync", "--disable-features=Translate", "--password-store=basic",
         "--window-size=900,700")


# The live regions' words: Orca says them as they are, with no full stop added.
LIVE = set()


def said(text):
    pattern = re.compile(re.escape(text) + r"\.?")
    LIVE.add(pattern)
    return pattern


# A private profile for Firefox ESR: French, accessibility on, no first-run pages, nothing reached
# in the background.
FIREFOX_PREFS = {
    "intl.accept_languages": "fr",
    "accessibility.force_disabled": 0,
    "browser.shell.checkDefaultBrowser": False,
    "browser.startup.homepage_override.mstone": "ignore",
    "startup.homepage_welcome_url": "",
    "browser.aboutwelcome.enabled": False,
    "datareporting.policy.dataSubmissionEnabled": False,
    "toolkit.telemetry.reportingpolicy.firstRun": False,
    "app.update.disabledForTesting": True,
    "browser.translations.enable": False,
    "browser.safebrowsing.malware.enabled": False,
    "browser.safebrowsing.phishing.enabled": False,
    "network.captive-portal-service.enabled": False,
    "network.connectivity-service.enabled": False,
    "browser.sessionstore.resume_from_crash": False,
    "browser.newtab.preload": False,
    "browser.newtabpage.enabled": False,
}


def start_firefox(session, page):
    profile = os.path.join(session.runtime, "firefox")
    os.makedirs(profile)
    with open(os.path.join(profile, "user.js"), "w") as prefs:
        for name, value in FIREFOX_PREFS.items():
            prefs.write(f"user_pref({json.dumps(name)}, {json.dumps(value)});\n")
    firefox = os.environ.get("QUIBORANT_FIREFOX", "firefox-esr")
    env = dict(session.env, GNOME_ACCESSIBILITY="1")
    log = open(os.path.join(session.runtime, "firefox.log"), "w")
    return session.spawn([firefox, "--no-remote", "--profile", profile, "--width", "900",
                          "--height", "700", page.as_uri() + DRAW],
                         env=env, stdout=log, stderr=log)


def start_chromium(session, page):
    profile = os.path.join(session.runtime, "chromium")
    os.makedirs(os.path.join(profile, "Default"))
    with open(os.path.join(profile, "Default", "Preferences"), "w") as preferences:
        json.dump({"intl": {"accept_languages": "fr"}, "translate": {"enabled": False}},
                  preferences)
    chromium = os.environ.get("QUIBORANT_CHROMIUM", "chromium")
    env = dict(session.env, ACCESSIBILITY_ENABLED="1")
    log = open(os.path.join(session.runtime, "chromium.log"), "w")
    return session.spawn([chromium, *FLAGS, f"--user-data-dir={profile}", page.as_uri() + DRAW],
                         env=env, stdout=log, stderr=log)


class PageKeyboard(Keyboard):
    def __init__(self, session, orca, pid, engine):
        super().__init__(session, orca, pid, ignored=MODES)
        self.engine = engine

    def act(self, what, action, expected, first=False):
        """As Keyboard.act. Firefox tells a live region's change and the focus's move in either
        order: there, a live region's words may come anywhere among the others."""
        anywhere = []
        if self.engine == "firefox":
            anywhere = [e for e in expected if e in LIVE]
            expected = [e for e in expected if e not in LIVE]
        start = len(self.orca.said())
        since = self.orca.read_up_to
        action()

        def heard():
            said = [u for u in self.orca.said()[start:]
                    if not key_echo(u) and u not in self.ignored]
            if not all(any(matches(u, e) for u in said) for e in anywhere):
                return None
            rest = [u for u in said if not any(matches(u, e) for e in anywhere)]
            run = find_run(rest, expected)
            if run is None or (first and run != 0):
                return None
            return (said,)

        wanted = [str(e) for e in [*expected, *anywhere]]
        try:
            return wait_for(f"Orca to say {wanted}", heard, timeout=8)[0]
        except Failure as failure:
            raise unheard(failure, self.orca, since) from None
        finally:
            self.orca.settle()
            # All Orca said, up to its settling.
            self.heard = self.orca.said()[start:]
            print(f"  {what}: {' / '.join(self.heard)}")

    def box(self, text, keys, back):
        """Keys that open a box: Orca says its button, and its title with its text once, in the
        browser's framing (BOX), and nothing more until it has done but its own mode: the
        learner waits for the voice to fall silent before pressing Enter. Enter closes it, and
        the browser gives the focus back to the control that had it, which Orca names (back)."""
        expected = BOX[self.engine](text)
        self.act(" ".join(keys), lambda: self.xdotool("key", "--delay", "40", *keys), expected)
        said = [u for u in self.heard if not key_echo(u) and u not in self.ignored]
        if said != expected:
            raise Failure(f"as the box opened Orca said {said}, where {expected} is all")
        self.keys("Return", expected=back)


def play(keyboard):
    keyboard.keys("Tab", expected=["Nouveau calcul bouton.",
                                   "Tire deux nouvelles fractions à multiplier."], first=True)

    # The first exercise: a wrong product, then the product doubled, which is always reducible.
    draw = ["Numérateur du produit zone de saisie.", "Entrée passe au dénominateur.",
            said(EXERCISE)]
    keyboard.keys("Return", expected=draw, first=True)
    keyboard.type("131", "Return", expected=["Dénominateur du produit zone de saisie."])
    keyboard.box("Non, calcul à revoir.", ["1", "7", "0", "Return"],
                 back=["Dénominateur du produit zone de saisie 170.",
                       "Entrée fait vérifier la réponse."])
    # Tab selects a field's text, and Orca says it.
    keyboard.keys("shift+Tab", expected=["Numérateur du produit zone de saisie 131 sélectionné."])
    keyboard.type("260", "Return", expected=[
        re.compile(r"Dénominateur du produit zone de saisie 170( sélectionné)?\.")])
    keyboard.box("Bonne réponse !", ["3", "4", "0", "Return"],
                 back=[re.compile(r"Je peux proposer une forme simplifiée.*")])
    keyboard.keys("space", expected=["Numérateur de la fraction simplifiée zone de saisie."])
    keyboard.type("130", "Return",
                  expected=["Dénominateur de la fraction simplifiée zone de saisie."])
    keyboard.type("170", "Tab", expected=["Valider bouton.", "Vérifie la réponse tapée."])
    keyboard.box("Bonne réponse !", ["Return"], back=["Nouveau calcul bouton."])

    # A second exercise, drawn over the answers of the first: the draw starts again. Orca first
    # says the focus left the box's group ("sortie du panneau.").
    keyboard.keys("Return", expected=draw)

    # The calculators, through the tab order: Enter moves on, computes, or presses "Exécuter".
    keyboard.keys("Tab", "Tab", "Tab", expected=["Premier facteur zone de saisie."])
    keyboard.type("6", "Return", expected=["Second facteur zone de saisie."])
    keyboard.type("7", "Return", expected=[said("Produit : 42")])
    keyboard.keys("Tab", "Tab", expected=["Dividende zone de saisie."])
    keyboard.type("10", "Return", expected=["Diviseur zone de saisie."])
    keyboard.box("Floating point division by zero.", ["0", "Return"],
                 back=["Diviseur zone de saisie 0."])
    keyboard.keys("ctrl+a")
    keyboard.type("4", "Return", expected=[said("Quotient : 2,5")])
    keyboard.keys("Tab", expected=["Exécuter bouton.", "Calcule le produit des deux facteurs."])
    keyboard.keys("Return", expected=[said("Produit : 42")])
    # Ctrl+A after the box selected the divisor's text, and the 4 replaced it.
    keyboard.keys("shift+Tab", expected=["Diviseur zone de saisie 4 sélectionné."])
    keyboard.keys("shift+Tab", "shift+Tab", expected=[
        "Exécuter bouton.", "Calcule le quotient du dividende par le diviseur."])
    keyboard.keys("Return", expected=[said("Quotient : 2,5")])
    keyboard.keys("Tab", "Tab", "Tab", "Tab", expected=["Quitter bouton."])
    # A browser does not let a page close the tab it was opened in: the page starts again.
    # Orca then says nothing, not even the keys' echo, for as long as the test waited: what the
    # learner hears after "Quitter" is not checked here.
    keyboard.keys("Return")


BROWSERS = {"chromium": start_chromium, "firefox": start_firefox}


def main():
    if len(sys.argv) != 3 or sys.argv[1] not in BROWSERS:
        print(__doc__, file=sys.stderr)
        return 2
    start = BROWSERS[sys.argv[1]]
    page = pathlib.Path(sys.argv[2]).resolve()

    def test(session, orca):
        if not page.is_file():
            raise Failure(f"no page at {page}")
        browser = start(session, page)
        # Chromium's first start in a fresh profile is slow on a loaded machine.
        wait_for("Orca to say the page has loaded", lambda: LOADED in orca.said(), timeout=90)
        orca.settle()
        play(PageKeyboard(session, orca, browser.pid, sys.argv[1]))

    return run_under_orca(test, messages=True)


if __name__ == "__main__":
    sys.exit(main())
