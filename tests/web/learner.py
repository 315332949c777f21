#!/usr/bin/python3
"""A learner who does everything wrong, on the web page in headless Chromium: seeded random
clicks, typing and keys, each action checked by the same independent model as tst_learner
(tests/learner_model.hpp, written apart from the program and run as learner_model under Node.js;
see learner_model.py): the boxes shown (exact texts, in order), the controls shown, every field's
text, the drawn fractions and the radio buttons; and here, the focus where it must go and the
draw's rules.

    learner.py PATH/TO/quiborant.html NODE PATH/TO/learner_model.js

    QUIBORANT_LEARNER_ACTIONS  how many actions to play (10000 when unset)
    QUIBORANT_LEARNER_SEED     the seed to replay (drawn when unset; printed)
    QUIBORANT_LEARNER_TRACE    when set, prints every action and the boxes it should show
"""
import collections
import json
import math
import os
import pathlib
import random
import shutil
import sys
import tempfile
import time
from fractions import Fraction

from selenium.common.exceptions import WebDriverException
from selenium.webdriver.common.action_chains import ActionChains
from selenium.webdriver.common.keys import Keys

# The model's program and the Node.js that runs it, after the page's path (which test_page takes).
NODE, MODEL = sys.argv.pop(2), sys.argv.pop(2)
sys.path.insert(0, str(pathlib.Path(__file__).resolve().parent))
from learner_model import Model  # noqa: E402
from test_page import NAMES, PAGE, start_browser  # noqa: E402  (takes the page's path)

FIELDS = ("Edit1", "Edit2", "Edit3", "Edit4", "Edit9", "Edit10", "Edit11", "Edit12", "Edit13",
          "Edit14")
READ_ONLY = ("Edit11", "Edit14")
BUTTONS = ("Button1", "Button2", "valid", "Button3", "Button4")

# The page's whole state in one call, once no handler runs or a box is open; after "Quitter"
# the page starts again, which the load time tells.
STATE = """
const names = arguments[0], done = arguments[arguments.length - 1];
const element = (name) => document.getElementById(name);
function poll() {
  const root = document.documentElement;
  const box = element('box');
  if (root.dataset.ready !== 'true' || (!box.open && root.dataset.busy === 'true'))
    return setTimeout(poll, 1);
  const focus = document.activeElement;
  done(JSON.stringify({
    loaded: performance.timeOrigin,
    box: box.open ? [box.classList.contains('error'), element('box-text').textContent,
                     element('box-title').textContent, focus ? focus.id : ''] : null,
    shown: names.filter((name) => {
      const c = element(name);
      return (c.type === 'radio' ? c.parentElement : c).checkVisibility();
    }).sort(),
    text: Object.fromEntries(names.map((name) => {
      const c = element(name);
      return [name, c.tagName === 'INPUT' && c.type === 'text' ? c.value : c.textContent];
    })),
    checked: [element('more').checked, element('nomore').checked],
    productStep: Module._quiborant_product_step(),
    focus: focus && focus !== document.body ? focus.id : '',
    focusShown: !focus || focus === document.body || focus.checkVisibility(),
  }));
}
poll();
"""

ODD = ["", " ", "   ", "-", "+", "--1", "+-2", "$", "0x", "x", "X", "$ff", "xG", "0X1f", "1,5",
       "1.5", "½", "²", "é", "à12", "12ç", "Ê", "€", "abc", "ï", "0", "-0", "00", "2147483647",
       "2147483648", "-2147483648", "-2147483649", "$FFFFFFFF", "$100000000", "$80000000",
       "4294967296", "65536", "-65536", "1 2", "12 ", " 12", "ÿ", "漢",
       "<b>1</b>", "&lt;3", "<img src=x onerror=\"document.title='pwned'\">",
       "<a href=\"file:///etc/passwd\">lien</a>", "\u202eabc", "שלום",
       "\u200f12", "\u2069\u202e1", "١٢", "\u2068x", "\u2067שלום"]


class Learner:
    def __init__(self, seed, browser):
        self.random = random.Random(seed)
        self.browser = browser
        # The page's draw scripted from the seed, so that a run replays; no hold for a control
        # leaving the accessibility tree, which no check here reads.
        draw = ",".join(str(self.random.getrandbits(32)) for _ in range(997))
        browser.get("about:blank")
        browser.get(PAGE.as_uri() + "#draw=" + draw + "&hold=0")
        browser.set_script_timeout(30)
        self.model = Model(NODE, MODEL, browser.execute_script("return quiborant.window.separator"))
        self.factor = 1
        self.divisor = 0
        self.expected_focus = None
        self.problem = None
        self.seen = self.read()
        self.loaded = self.seen["loaded"]
        self.find_elements()

    def find_elements(self):
        found = self.browser.execute_script(
            "return arguments[0].map((name) => document.getElementById(name))",
            list(NAMES) + ["box-ok"])
        self.elements = dict(zip(list(NAMES) + ["box-ok"], found))

    def read(self):
        return json.loads(self.browser.execute_async_script(STATE, list(NAMES)))

    def below(self, n):
        return self.random.randrange(n)

    def pick(self, items):
        return items[self.below(len(items))]

    def chain(self):
        return ActionChains(self.browser, duration=0)

    def perform(self):
        if self.pending:
            self.actions.perform()
        self.actions, self.pending = self.chain(), False

    def keys(self, *keys):
        self.actions.send_keys(*keys)
        self.pending = True

    def typed_text(self, typed):
        """Typed key by key, or a longer text now and then as the browser takes text from an
        input method or a paste (one call instead of two key events a character)."""
        if not typed:
            return
        if len(typed) > 3 and self.below(4):
            self.perform()
            self.browser.execute_cdp_cmd("Input.insertText", {"text": typed})
        else:
            self.keys(typed)

    # --- actions: each builds one chain of real pointer and key input, then performs it ---

    def act(self):
        self.actions, self.pending = self.chain(), False
        roll = self.below(100)
        if roll < 45:
            done = self.purposeful()
        elif roll < 60:
            done = self.click_any()
        elif roll < 80:
            done = self.type_into(self.pick(self.visible_fields()), self.random_text())
        elif roll < 87:
            done = self.enter()
        elif roll < 92:
            done = self.tab_away()
        elif roll < 97:
            done = self.space_on_focus()
        elif roll < 99:
            done = self.calculate()
        else:
            done = self.quit() if self.below(10) == 0 else self.click_any()
        self.perform()
        return done

    def visible(self, name):
        return name in self.model.shown()

    def visible_fields(self):
        return [name for name in FIELDS if self.visible(name)]

    def focused(self):
        return self.seen["focus"]

    def click(self, name):
        self.actions.move_to_element(self.elements[name]).click()
        self.pending = True
        self.seen["focus"] = name if name in FIELDS or name in BUTTONS or name in (
            "more", "nomore") else ""
        self.model.press(name)
        if name == "Button1":
            self.expected_focus = "Edit1"
        return "click " + name

    def click_any(self):
        return self.click(self.pick([n for n in NAMES if n != "Button2" and self.visible(n)]))

    def purposeful(self):
        stage = self.model.stage
        if stage in ("start", "ended"):
            return self.click("Button1") if self.below(4) else self.calculate()
        if stage == "product":
            if self.below(3) == 0:
                return self.click("valid") if self.below(2) else self.enter("Edit2")
            if self.below(2):
                return self.type_answer("Edit1") + ", " + self.type_answer("Edit2")
            return self.type_answer(self.pick(["Edit1", "Edit2"]))
        if stage == "choice":
            if self.below(6) == 0:
                return self.type_answer(self.pick(["Edit1", "Edit2"]))
            if self.below(12) == 0:  # a zero denominator, whole or in its low 16 bits
                return self.type_into("Edit2", self.pick(["0", "-0", "$0", "65536", "-65536"]),
                                      True)
            return self.click(self.pick(["more", "nomore"]))
        if self.below(3) == 0:
            return self.click("valid") if self.below(2) else self.enter("Edit4")
        if self.below(12) == 0:
            return self.type_answer(self.pick(["Edit1", "Edit2"]))
        if self.below(3):
            self.divisor = 0
            return self.type_simplified("Edit3") + ", " + self.type_simplified("Edit4")
        return self.type_simplified(self.pick(["Edit3", "Edit4"]))

    def roll_factor(self):
        self.factor = self.pick([1, 1, 2, 2, 3, 4, -2, -1, 100, 0])

    def type_answer(self, field):
        """The product times the exercise's factor, now and then a bit off."""
        n1, d1, n2, d2 = self.model.draw
        p, q = n1 * n2, d1 * d2
        g = math.gcd(p, q) or 1
        if self.below(10) == 0:
            self.roll_factor()
        value = (p // g if field == "Edit1" else q // g) * self.factor
        if self.below(10) == 0:
            value += self.below(3) - 1
        return self.type_into(field, self.written(value), True)

    def type_simplified(self, field):
        """The typed product's terms divided by one of their common divisors (1 now and then)."""
        num, den = self.model.value("Edit1"), self.model.value("Edit2")
        n1, d1, n2, d2 = self.model.draw
        if num is None or not den or Fraction(num, den) != Fraction(n1 * n2, d1 * d2):
            return self.type_answer(self.pick(["Edit1", "Edit2"]))
        g = math.gcd(num, den)
        if g <= 1:  # the product was typed again in lowest terms: nothing simpler to find
            self.roll_factor()
            return self.type_answer(self.pick(["Edit1", "Edit2"]))
        if self.divisor == 0 or g % self.divisor:
            divisors = [g] + [d for d in range(2, min(g // 2, 1000) + 1) if g % d == 0]
            self.divisor = 1 if self.below(5) == 0 else self.pick(divisors)
        value = int(Fraction(num if field == "Edit3" else den, self.divisor))
        return self.type_into(field, self.written(value), True)

    def written(self, value):
        how = self.below(14)
        if how == 0:
            return "  " + str(value)
        if how == 1:
            return f"+{value}" if value >= 0 else str(value)
        if how == 2:
            return f"${value & 0xFFFFFFFF:x}"
        if how == 3:
            return f"0x{value & 0xFFFFFFFF:X}"
        if how == 4:
            return f"{value} "
        if how == 5:
            return f"00{value}"
        return str(value)

    def random_text(self):
        how = self.below(6)
        if how < 2:
            return self.pick(ODD)
        if how == 2:
            return self.pick(["", "-", "+"]) + "".join(
                str(self.below(10)) for _ in range(1 + self.below(6)))
        if how == 3:  # huge numbers
            return self.pick(["", "-"]) + str(1 + self.below(9)) + "".join(
                str(self.below(10)) for _ in range(9 + self.below(20)))
        if how == 4:  # near the 32-bit limits
            return str(self.pick([2147483647, -2147483648]) - self.below(3) + self.below(3))
        keys = "0123456789  -+$xXaéàç.,e"
        return "".join(self.pick(keys) for _ in range(1 + self.below(5)))

    def type_into(self, field, typed, replace=False):
        """Clicks the field, then replaces, appends to or erases the end of its text."""
        self.click(field)
        editable = field not in READ_ONLY
        text = self.model.text[field]
        how = 0 if replace else self.below(7)
        if how == 1 and len(text) + len(typed) > 40:
            how = 0
        if how == 1:
            self.keys(Keys.END)
            self.typed_text(typed)
            if editable:
                self.model.text[field] = text + typed
            return f"append {typed!r} to {field}"
        if how == 2:
            erased = 1 + self.below(3)
            self.keys(Keys.END, *[Keys.BACKSPACE] * erased)
            if editable:
                # Backspace erases one character as the learner sees it: a code point here.
                self.model.text[field] = text[:-erased] if erased < len(text) else ""
            return f"erase {erased} at the end of {field}"
        self.actions.key_down(Keys.CONTROL).send_keys("a").key_up(Keys.CONTROL)
        self.keys(Keys.BACKSPACE)
        self.typed_text(typed)
        if editable:
            self.model.text[field] = typed
        return f"type {typed!r} into {field}"

    def enter(self, field=None):
        """Enter in the focused control (or in a given field, clicked first)."""
        if field:
            self.click(field)
        focused = self.focused()
        self.keys(Keys.ENTER if self.below(4) else Keys.RETURN)
        nexts = {"Edit1": "Edit2", "Edit3": "Edit4", "Edit9": "Edit10", "Edit12": "Edit13"}
        presses = {"Edit10": "Button3", "Edit13": "Button4"}
        if focused in nexts:
            self.expected_focus = nexts[focused]
        elif focused in ("Edit2", "Edit4"):
            if self.visible("valid"):
                self.model.press("valid")
        elif focused in presses:
            self.model.press(presses[focused])
        elif focused in BUTTONS:
            self.model.press(focused)
            if focused == "Button1":
                self.expected_focus = "Edit1"
        return "Enter in " + (focused or "the page")

    def tab_away(self):
        back = self.below(3) == 0
        if back:
            self.actions.key_down(Keys.SHIFT).send_keys(Keys.TAB).key_up(Keys.SHIFT)
        else:
            self.actions.send_keys(Keys.TAB)
        self.pending = True
        self.expected_focus = "a tab stop"
        return ("Shift+Tab from " if back else "Tab from ") + (self.focused() or "the page")

    def space_on_focus(self):
        """Space presses the focused button or checks the focused radio button."""
        focused = self.focused()
        if focused not in BUTTONS and focused not in ("more", "nomore"):
            return self.click_any()
        self.keys(" ")
        self.model.press(focused)
        if focused == "Button1":
            self.expected_focus = "Edit1"
        return "Space on " + focused

    def calculate(self):
        multiply = self.below(2)
        first, second = ("Edit9", "Edit10") if multiply else ("Edit12", "Edit13")
        done = []
        for field in (first, second):
            kind = self.below(10)
            if kind < 4:
                done.append(self.type_into(field, str(self.random.getrandbits(32) - (1 << 31)),
                                           True))
            elif kind < 6:
                done.append(self.type_into(field, self.random_text(), True))
            elif kind < 9:
                done.append(self.type_into(field, str(self.below(4)), True))
        done.append(self.click("Button3" if multiply else "Button4") if self.below(4)
                    else self.enter(second))
        return ", ".join(done)

    def quit(self):
        return self.click("Button2")

    # --- after each action: close the boxes, then compare the page with the model ---

    def settle(self):
        """Reads, records and closes every box the action showed, with OK, Enter or Esc."""
        boxes, problems = [], []
        deadline = time.monotonic() + 15
        while True:
            try:
                state = self.read()
            except WebDriverException:
                if not self.model.reload_pending or time.monotonic() > deadline:
                    raise
                time.sleep(0.05)  # the page is starting again
                continue
            if self.model.reload_pending and state["loaded"] == self.loaded:
                if time.monotonic() > deadline:
                    raise WebDriverException("Quitter did not start the page again")
                time.sleep(0.01)
                continue
            if state["box"] is None:
                return state, boxes, problems
            error, text, title, focus = state["box"]
            boxes.append(("error: " if error else "") + text)
            if title != "Quiborant":
                problems.append(f"a box titled {title!r}")
            if focus != "box-ok":
                problems.append(f"a box opened with the focus on {focus!r}")
            how = self.below(3)
            close = self.chain()
            if how == 0:
                close.move_to_element(self.elements["box-ok"]).click()
            else:
                close.send_keys(Keys.ENTER if how == 1 else Keys.ESCAPE)
            close.perform()

    def check(self):
        state, boxes, problems = self.settle()
        model = self.model
        if model.reload_pending:
            # "Quitter" in a tab a script did not open: the page starts again.
            model.start()
            self.loaded = state["loaded"]
            self.find_elements()
            self.expected_focus = None
        elif state["loaded"] != self.loaded:
            problems.append("the page started again")
        if model.draw_pending:
            model.draw_pending = False
            try:
                n1, d1, n2, d2 = (int(state["text"][n]) for n in ("Numer1", "Denom1", "Numer2",
                                                                  "Denom2"))
            except ValueError:
                n1 = d1 = n2 = d2 = 0
            if not (2 <= d1 <= 19 and 2 <= d2 <= 19 and 1 <= n1 <= 19 and 1 <= n2 <= 19
                    and math.gcd(n1, d1) == 1 and math.gcd(n2, d2) == 1 and (n1 * n2) % d1):
                problems.append(f"the draw {n1}/{d1} x {n2}/{d2} breaks its rules")
            model.new_exercise((n1, d1, n2, d2))
            self.roll_factor()
            self.divisor = 0
        box_problem = model.box_problem(boxes)
        if box_problem:
            problems.append(f"{box_problem}: boxes {boxes!r} instead of {model.boxes!r}")
        self.last_boxes = boxes
        model.boxes = []
        if state["shown"] != model.shown():
            problems.append(f"shown {state['shown']!r} instead of {model.shown()!r}")
        for name in FIELDS:
            if state["text"][name] != model.text[name]:
                problems.append(f"{name} holds {state['text'][name]!r} instead of "
                                f"{model.text[name]!r}")
        for name, value in zip(("Numer1", "Denom1", "Numer2", "Denom2"), model.draw):
            if state["text"][name] != (str(value) if value else ""):
                problems.append(f"{name} shows {state['text'][name]!r}")
        if state["checked"] != [model.more, model.nomore]:
            problems.append(f"radio buttons checked: more, nomore {state['checked']!r} instead "
                            f"of {[model.more, model.nomore]!r}")
        if state["productStep"] != (1 if model.stage == "product" else 0):
            problems.append(f"productStep is {state['productStep']}")
        if not state["focusShown"]:
            problems.append(f"the focus is on the hidden {state['focus']}")
        if self.expected_focus == "a tab stop":
            if state["focus"] in READ_ONLY:
                problems.append(f"Tab gave the focus to the result field {state['focus']}")
        elif self.expected_focus and not boxes and state["focus"] != self.expected_focus:
            problems.append(f"the focus is on {state['focus']!r} instead of "
                            f"{self.expected_focus}")
        self.expected_focus = None
        self.seen = state
        return problems


def main():
    seed_text = os.environ.get("QUIBORANT_LEARNER_SEED", "")
    seed = int(seed_text) if seed_text.isdigit() else random.SystemRandom().randrange(10 ** 9)
    actions = int(os.environ.get("QUIBORANT_LEARNER_ACTIONS", "10000"))
    trace = "QUIBORANT_LEARNER_TRACE" in os.environ
    print(f"learner: {actions} actions, seed {seed}", flush=True)
    profile = tempfile.mkdtemp(prefix="quiborant-chromium-")
    browser = start_browser("fr", profile)
    learner = None
    try:
        learner = Learner(seed, browser)
        recent = collections.deque(maxlen=20)
        boxes_seen = collections.Counter()
        ended = 0
        begun = time.monotonic()
        for number in range(1, actions + 1):
            before = learner.model.stage
            action = learner.act()
            expected = list(learner.model.boxes)
            try:
                problems = learner.check()
            except WebDriverException as error:
                problems = [f"the page did not answer: {error.msg}"]
            recent.append(f"{number}: {action}")
            if trace:
                print(f"{number}: {action} -> {' | '.join(expected)}", flush=True)
            for box in learner.last_boxes:
                boxes_seen["error: conversion" if box.startswith("error: '") else box] += 1
            if problems:
                print(f"action {number} of {actions} went wrong:\n  " + "\n  ".join(problems)
                      + "\nlast actions:\n  " + "\n  ".join(recent)
                      + f"\nreplay with QUIBORANT_LEARNER_SEED={seed} "
                        f"QUIBORANT_LEARNER_ACTIONS={number}", flush=True)
                return 1
            if learner.model.stage == "ended" and before != "ended":
                ended += 1
        seconds = time.monotonic() - begun
        print(f"learner: {actions} actions played in {seconds:.0f} s, {ended} exercises ended, "
              f"seed {seed}")
        print("learner: boxes shown: " + "; ".join(
            f"{count} x {box}" for box, count in sorted(boxes_seen.items())))
        # The random actions must end exercises often, or they test little.
        if ended < actions // 200:
            print(f"only {ended} exercises ended")
            return 1
        return 0
    finally:
        if learner:
            learner.model.close()
        browser.quit()
        shutil.rmtree(profile, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(main())
