#!/usr/bin/python3
"""Drives QUIBORANT as a screen reader sees it, through AT-SPI.

Usage: screen_reader_test.py PROGRAM

Starts its own X server (Xvfb), a private D-Bus session bus and the accessibility bus, then
the program, and works the window only through what AT-SPI exposes: names, descriptions,
texts, states, actions, and the events a screen reader speaks from. Run with Debian's
/usr/bin/python3 (python3-pyatspi). What a screen reader then says is orca_test.py's part.
"""

import math
import os
import signal
import subprocess
import sys

from desktop import (BOX_TITLE, Failure, Session, Window, print, report, role,
                     showing, text_of, wait_for, wait_for_exit, walk)

# Each field's name, and its description: what Enter does there, or whose result it shows.
ANSWER_FIELDS = {
    "Numérateur du produit": "Entrée passe au dénominateur",
    "Dénominateur du produit": "Entrée fait vérifier la réponse",
    "Numérateur de la fraction simplifiée": "Entrée passe au dénominateur",
    "Dénominateur de la fraction simplifiée": "Entrée fait vérifier la réponse",
}
CALCULATOR_FIELDS = {
    "Premier facteur": "Calculette à multiplication. Entrée passe au second facteur",
    "Second facteur": "Calculette à multiplication. Entrée calcule le produit",
    "Produit": "Calculette à multiplication : le résultat",
    "Dividende": "Calculette à division. Entrée passe au diviseur",
    "Diviseur": "Calculette à division. Entrée calcule le quotient",
    "Quotient": "Calculette à division : le résultat",
}
RESULTS = ("Produit", "Quotient")


class Announcements:
    """The windows the program announces as activated: what a screen reader such as Orca
    speaks when a box opens. Events arrive through the GLib main loop, pumped on each look."""

    def __init__(self):
        from gi.repository import GLib
        self.context = GLib.MainContext.default()
        self.activated = []
        self.listener = Atspi.EventListener.new(lambda event: self.activated.append(event.source))
        self.listener.register("window:activate")

    def take(self):
        while self.context.iteration(False):
            pass
        activated, self.activated = self.activated, []
        return activated


def press(accessible):
    """Presses a button or a radio button through its press (or toggle) action, as a screen
    reader's "activate" command does."""
    action = accessible.queryAction()
    names = [action.getName(i) for i in range(action.nActions)]
    for wanted in ("Press", "press", "click", "Toggle", "toggle"):
        if wanted in names:
            action.doAction(names.index(wanted))
            return
    raise Failure(f"\u00ab {accessible.name} \u00bb has no press action: {names}")


def type_into(field, text):
    """Clicks into the field and types the text key by key, both as real input events
    synthesised by the accessibility registry. No window manager runs here, so a click is what
    makes the window active and gives the field the keyboard focus."""
    component = field.queryComponent()
    box = component.getExtents(pyatspi.DESKTOP_COORDS)
    pyatspi.Registry.generateMouseEvent(box.x + box.width // 2, box.y + box.height // 2, "b1c")
    wait_for(f"the focus in \u00ab {field.name} \u00bb",
             lambda: field.getState().contains(pyatspi.STATE_FOCUSED))
    for character in text:
        pyatspi.Registry.generateKeyboardEvent(ord(character), None, pyatspi.KEY_SYM)
    wait_for(f"\u00ab {text} \u00bb in \u00ab {field.name} \u00bb",
             lambda: text_of(field) == text)


def fill(field, text):
    """Sets a field's whole text through the editable-text interface."""
    field.queryEditableText().setTextContents(text)
    wait_for(f"\u00ab {text} \u00bb in \u00ab {field.name} \u00bb",
             lambda: text_of(field) == text)


def box_text(box):
    """What a screen reader reads of a box: its labels' texts."""
    texts = [acc.name for acc in walk(box)
             if role(acc) == pyatspi.ROLE_LABEL and acc.name]
    return " ".join(texts)


def read_and_close_box(window, expected):
    box = wait_for(f"a box saying \u00ab {expected} \u00bb", window.open_box)
    # The box must be announced as it opens, or a screen reader says nothing of it.
    announced = []

    def announced_box():
        announced.extend(window.announcements.take())
        for source in announced:
            try:
                if role(source) == pyatspi.ROLE_ALERT and box_text(source) == expected:
                    return source
            except Exception:  # a window closed since, such as an earlier box
                continue
        return None

    wait_for("the box announced as activated", announced_box)
    if box.name != BOX_TITLE:
        raise Failure(f"the box's caption is \u00ab {box.name} \u00bb")
    said = wait_for("the box's text", lambda: box_text(box))
    if said != expected:
        raise Failure(f"the box says \u00ab {said} \u00bb, expected \u00ab {expected} \u00bb")
    ok = [acc for acc in walk(box) if role(acc) == pyatspi.ROLE_PUSH_BUTTON and acc.name == "OK"]
    if len(ok) != 1:
        raise Failure(f"the box has {len(ok)} OK buttons")
    press(ok[0])
    wait_for("the box to close", lambda: window.open_box() is None)
    print(f"  box read and closed: {said}")


# ---------------------------------------------------------------------------------------------
# The checks.

def check_described(field, description):
    if field.description != description:
        raise Failure(f"\u00ab {field.name} \u00bb is described as"
                      f" \u00ab {field.description} \u00bb")


def check_names(window):
    if role(window.window) != pyatspi.ROLE_FRAME:
        raise Failure(f"the window is a {window.window.getRoleName()}, not a frame")
    for name, description in CALCULATOR_FIELDS.items():
        field = window.field(name)
        check_described(field, description)
        read_only = field.getState().contains(pyatspi.STATE_READ_ONLY)
        if read_only != (name in RESULTS):
            raise Failure(f"\u00ab {name} \u00bb is {'' if read_only else 'not '}read-only")
    for name in ("Nouveau calcul", "Quitter"):
        window.control(name, pyatspi.ROLE_PUSH_BUTTON)
    runs = window.controls("Exécuter", pyatspi.ROLE_PUSH_BUTTON)
    descriptions = sorted(button.description for button in runs)
    if descriptions != ["Calcule le produit des deux facteurs",
                        "Calcule le quotient du dividende par le diviseur"]:
        raise Failure(f"the two \u00ab Exécuter \u00bb buttons are described as {descriptions}")
    # The answer fields wait hidden until a fraction is drawn.
    for name, description in ANSWER_FIELDS.items():
        field = window.control(name, pyatspi.ROLE_TEXT, must_show=False)
        check_described(field, description)
        if showing(field):
            raise Failure(f"\u00ab {name} \u00bb shows before any fraction is drawn")
    print("  every calculator field, answer field and button found by its name")


def execute_button(window, computes):
    """The calculator's "Exécuter" button told apart by its description."""
    buttons = [button for button in window.controls("Exécuter", pyatspi.ROLE_PUSH_BUTTON)
               if computes in button.description]
    if len(buttons) != 1:
        raise Failure(f"{len(buttons)} « Exécuter » buttons compute the {computes}")
    return buttons[0]


def check_calculators(window):
    type_into(window.field("Premier facteur"), "6")
    type_into(window.field("Second facteur"), "-7")
    press(execute_button(window, "produit"))
    product = window.field("Produit")
    wait_for("the product -42", lambda: text_of(product) == "-42")
    print("  6 × -7 typed and computed: Produit reads -42")

    fill(window.field("Dividende"), "5")
    fill(window.field("Diviseur"), "0")
    divide = execute_button(window, "quotient")
    press(divide)
    read_and_close_box(window, "Floating point division by zero.")

    fill(window.field("Diviseur"), "x")
    press(divide)
    # The field text is between Unicode isolates, which a screen reader does not say.
    read_and_close_box(window, "'\u2068x\u2069' is not a valid integer value.")


def check_exercise(window):
    press(window.control("Nouveau calcul", pyatspi.ROLE_PUSH_BUTTON))
    num1, den1, num2, den2 = window.drawn_terms()
    print(f"  drawn and read: {num1}/{den1} × {num2}/{den2}")
    num, den = num1 * num2, den1 * den2

    # A wrong product first, then the product doubled: equal, and always simplifiable.
    type_into(window.field("Numérateur du produit"), str(num + 1))
    type_into(window.field("Dénominateur du produit"), str(den))
    press(window.control("Valider", pyatspi.ROLE_PUSH_BUTTON))
    read_and_close_box(window, "Non, calcul à revoir.")

    fill(window.field("Numérateur du produit"), str(2 * num))
    fill(window.field("Dénominateur du produit"), str(2 * den))
    press(window.control("Valider", pyatspi.ROLE_PUSH_BUTTON))
    read_and_close_box(window, "Bonne réponse !")

    press(window.control("Je peux proposer une forme simplifiée", pyatspi.ROLE_RADIO_BUTTON))
    divisor = math.gcd(num, den)
    type_into(window.field("Numérateur de la fraction simplifiée"), str(num // divisor))
    type_into(window.field("Dénominateur de la fraction simplifiée"), str(den // divisor))
    press(window.control("Valider", pyatspi.ROLE_PUSH_BUTTON))
    read_and_close_box(window, "Bonne réponse !")
    window.control("Nouveau calcul", pyatspi.ROLE_PUSH_BUTTON)
    print("  exercise worked through to the end")


def main():
    if len(sys.argv) != 2:
        print(__doc__, file=sys.stderr)
        return 2
    program = os.path.abspath(sys.argv[1])
    # A test runner's timeout ends the test with SIGTERM: the servers are still stopped.
    signal.signal(signal.SIGTERM, lambda *_: sys.exit("FAIL: stopped from outside"))
    session = Session()

    def test():
        session.start()
        global pyatspi, Atspi
        import pyatspi  # only now: it joins the buses named in the environment
        from gi.repository import Atspi

        program_process = session.start_program(program, stdout=subprocess.DEVNULL)
        window = Window(program_process.pid)
        window.announcements = Announcements()
        print(f"window \u00ab {window.window.name} \u00bb found ({window.window.getRoleName()})")
        check_names(window)
        check_calculators(window)
        check_exercise(window)

        press(window.control("Quitter", pyatspi.ROLE_PUSH_BUTTON))
        wait_for_exit(program_process, "\u00ab Quitter \u00bb")

    try:
        return report(test)
    finally:
        session.stop()


if __name__ == "__main__":
    sys.exit(main())
