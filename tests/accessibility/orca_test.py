#!/usr/bin/python3
"""Plays a whole exercise by keyboard alone under the Orca screen reader and checks what it says.

Usage: orca_test.py PROGRAM

Starts a private desktop (desktop.py), Orca from Debian with speech and braille off and a fresh
preferences folder, then the program under the French locale, and sends keys through the X
server (xdotool), where both the program and Orca see them. With a debug file Orca records
every utterance as a "SPEECH OUTPUT:" line, even with speech off; the test reads them after
each key and compares them with what the learner must hear. Speech stays off because without
a sound device Orca stops answering key events and every key then waits 25 s.

No window manager runs: a box takes the focus itself as it opens, but once it closes nothing
gives it back to the main window, so the test does, as a window manager would.

QUIBORANT_ORCA_LOG=FILE keeps Orca's whole debug output there.
"""

import os
import re
import shutil
import signal
import subprocess
import sys
import time

from desktop import (STEP_TIMEOUT, Failure, Session, Window, print, report, text_of, wait_for,
                     wait_for_exit)

LOCALE = "fr_FR.UTF-8"
ORCA_READY = "ORCA: Startup complete notification made"
# Orca writes its debug file through a buffer: its customisation hook, run at start from the
# preferences folder, makes it write each line as it comes.
CUSTOMIZATION = """from orca import debug
if debug.debugFile:
    debug.debugFile.reconfigure(line_buffering=True)
"""
# Speech on, with no synthesizer behind it: Orca says (and records) everything, its own messages
# too, such as what a web page's live region announces, which it drops with speech off.
NO_SYNTHESIZER = """from orca import settings
settings.speechServerFactory = None
settings.speechFactoryModules = []
"""
SPEECH = re.compile(r"SPEECH OUTPUT: '(.*?)'(?: voice=\w+)? ?(?:\{.*\})?$")
QUIET = 0.3  # seconds without a new debug line: Orca has done with the last key


class Orca:
    """Orca running on the session, and what it has said so far."""

    def __init__(self, session, messages=False, voice=False):
        """With messages, speech is on without a synthesizer (NO_SYNTHESIZER); with voice, on
        through the session's speech-dispatcher; else off."""
        prefs = os.path.join(session.runtime, "orca-preferences")
        os.mkdir(prefs)
        with open(os.path.join(prefs, "orca-customizations.py"), "w") as hook:
            hook.write(CUSTOMIZATION + (NO_SYNTHESIZER if messages and not voice else ""))
        messages = messages or voice
        self.log = os.path.join(session.runtime, "orca-debug.out")
        self.output = os.path.join(session.runtime, "orca-output.txt")
        self.read_up_to = 0
        self.pending = ""
        self.utterances = []
        self.started = False
        with open(self.output, "w") as output:
            self.process = session.spawn(
                ["orca", *([] if messages else ["--disable", "speech"]), "--disable", "braille",
                 "--user-prefs", prefs, "--debug-file", self.log],
                stdout=output, stderr=subprocess.STDOUT)
        wait_for("Orca to start", lambda: self.said() is not None and self.started)

    def said(self):
        """Every utterance so far, in order; the debug file is read on from where it was left."""
        if self.process.poll() is not None:
            # Such as "Another Orca process is already running for this session."
            with open(self.output) as output:
                said = output.read().strip()
            raise Failure(f"Orca ended (exit {self.process.returncode}): {said}")
        try:
            with open(self.log, "rb") as log:
                log.seek(self.read_up_to)
                data = log.read()
        except FileNotFoundError:
            return self.utterances
        self.read_up_to += len(data)
        lines = (self.pending + data.decode("utf-8", errors="replace")).split("\n")
        self.pending = lines.pop()
        for line in lines:
            if ORCA_READY in line:
                self.started = True
            elif match := SPEECH.search(line):
                self.utterances.append(match.group(1))
        return self.utterances

    def settle(self):
        """Waits until Orca has written nothing for a moment: it has done with the last key."""
        deadline = time.monotonic() + STEP_TIMEOUT
        size, since = -1, time.monotonic()
        while time.monotonic() < deadline:
            self.said()
            if self.read_up_to != size:
                size, since = self.read_up_to, time.monotonic()
            elif time.monotonic() - since >= QUIET:
                return
            time.sleep(0.05)
        raise Failure("Orca did not settle")

    def log_since(self, offset):
        """Orca's debug output from offset (a read_up_to) on."""
        with open(self.log, "rb") as log:
            log.seek(offset)
            return log.read().decode("utf-8", errors="replace")

    def stop(self):
        if self.process.poll() is None:
            os.killpg(self.process.pid, signal.SIGTERM)
            try:
                self.process.wait(timeout=5)
            except subprocess.TimeoutExpired:
                os.killpg(self.process.pid, signal.SIGKILL)
                self.process.wait()


# A browser that tells the caret's move into the field the focus goes to before the focus
# (Chromium: the document's selection first), and Orca handling that move before the focus has
# reached it: Orca takes the move for the focus, without a word, and the focus then is no news.
CARET_TAKEN_FOR_FOCUS = re.compile(
    r"object:text-caret-moved for \[entry \| (?P<field>[^\]]+)\].*?"
    r"Changing locusOfFocus from [^\n]* to \[entry \| (?P=field)\]\. Notify: False.*?"
    r"object:state-changed:focused for \[entry \| (?P=field)\] in \[application \| \w+\] \(1,",
    re.S)


EVENT_QUEUE = re.compile(r"EVENT MANAGER: (Queueing|Dequeued) (\S+ \[[^\]]*\] \([^)]*\))")


def focus_ahead_of_caret(log):
    """(caret, focus): a caret's move told before a focus but handled by Orca after it (Orca
    handles the events that reach it while it is still queueing one ahead of that one)."""
    queued, handled = [], []
    for match in EVENT_QUEUE.finditer(log):
        (queued if match[1] == "Queueing" else handled).append(match[2])
    for at, caret in enumerate(queued):
        if not caret.startswith("object:text-caret-moved") or caret not in handled:
            continue
        for focus in queued[at + 1:]:
            if (focus.startswith("object:state-changed:focused") and "(1," in focus
                    and focus in handled and handled.index(focus) < handled.index(caret)):
                return caret, focus
    return None


def unheard(failure, orca, since):
    """failure, with what Orca's debug output since says of it when the focus went unnamed
    because of the order in which the browser told, or Orca handled, the caret and the focus."""
    log = orca.log_since(since)
    taken = CARET_TAKEN_FOR_FOCUS.search(log)
    if taken:
        return Failure(f"{failure}: the caret's move into \u00ab {taken['field']} \u00bb was told "
                       "before the focus, and Orca, which handled it before the focus reached it, "
                       "took it for the focus and said nothing of the field")
    ahead = focus_ahead_of_caret(log)
    if ahead:
        return Failure(f"{failure}: Orca handled {ahead[1]} before {ahead[0]}, which was told "
                       "before it, and said nothing of the focus")
    return failure


def key_echo(utterance):
    # Orca echoes a key by its name followed by a space ("entrée ", "5 ", "maj gauche ").
    return utterance.endswith(" ")


def matches(utterance, expected):
    if isinstance(expected, re.Pattern):
        return expected.fullmatch(utterance)
    return utterance == expected


def find_run(said, expected):
    """Where the expected utterances are said one after the other, or None."""
    for start in range(len(said) - len(expected) + 1):
        if all(matches(u, e) for u, e in zip(said[start:], expected)):
            return start
    return None


class Keyboard:
    """Keys into the X server, and what Orca says after them; main is the first visible window
    of the process pid."""

    def __init__(self, session, orca, pid, ignored=()):
        """ignored: utterances left out, as the keys' echo is, when comparing."""
        self.env = session.env
        self.orca = orca
        self.ignored = set(ignored)
        self.main = self.xdotool("search", "--sync", "--onlyvisible", "--pid",
                                 str(pid)).split()[0]

    def xdotool(self, *args):
        result = subprocess.run(["xdotool", *args], env=self.env, capture_output=True,
                                text=True, timeout=STEP_TIMEOUT)
        if result.returncode != 0:
            raise Failure(f"xdotool {' '.join(args)}: {result.stderr.strip()}")
        return result.stdout

    def act(self, what, action, expected, first=False):
        """Does one thing and waits until Orca has said the expected utterances one after the
        other (strings, or patterns to match), and first of all after the keys' echo when
        first is set. Returns what was said from the first expected utterance on."""
        start = len(self.orca.said())
        since = self.orca.read_up_to
        action()

        def heard():
            said = [u for u in self.orca.said()[start:]
                    if not key_echo(u) and u not in self.ignored]
            run = find_run(said, expected)
            if run is None or (first and run != 0):
                return None
            return (said[run:],)

        try:
            return wait_for(f"Orca to say {[str(e) for e in expected]}", heard, timeout=8)[0]
        except Failure as failure:
            raise unheard(failure, self.orca, since) from None
        finally:
            self.orca.settle()
            print(f"  {what}: {' / '.join(self.orca.said()[start:])}")

    def keys(self, *keys, expected=(), first=False):
        return self.act(" ".join(keys), lambda: self.xdotool("key", "--delay", "40", *keys),
                        list(expected), first)

    def type(self, text, key, expected=()):
        def action():
            self.xdotool("type", "--delay", "40", text)
            self.xdotool("key", key)
        return self.act(f"{text} {key}", action, list(expected))


class Learner(Keyboard):
    """The keyboard on the program's window, with its boxes."""

    def __init__(self, session, orca, window):
        super().__init__(session, orca, window.pid)
        self.window = window

    def box(self, text, keys):
        """Keys that open a box: Orca says it is an alert, then its text and its button. Enter
        closes it."""
        self.act(" ".join(keys), lambda: self.xdotool("key", "--delay", "40", *keys),
                 ["alerte quiborant.", text, "OK bouton."])
        self.keys("Return")
        wait_for("the box to close", lambda: self.window.open_box() is None)

    def focus_main(self, focused):
        """Gives the main window the focus, as a window manager does: Orca names the window,
        then the control that has the focus."""
        self.act("the main window focused",
                 lambda: self.xdotool("windowfocus", "--sync", self.main),
                 ["QUIBORANT cadre.", focused], first=True)


EXERCISE = re.compile(r"(\d+) sur (\d+) multiplié par (\d+) sur (\d+)\.")


def draw(learner, key):
    """Presses "Nouveau calcul" with the key: the exercise is said first, with the numbers the
    labels show, then the field the focus goes to, which is empty."""
    said = learner.keys(key, expected=[EXERCISE, "Numérateur du produit texte."], first=True)
    spoken = [int(n) for n in EXERCISE.fullmatch(said[0]).groups()]
    shown = learner.window.drawn_terms()
    if spoken != shown:
        raise Failure(f"Orca said {said[0]!r}, the labels show {shown}")
    field = learner.window.field("Numérateur du produit")
    if text_of(field):
        raise Failure(f"the product's numerator still holds {text_of(field)!r}")
    return shown


def play(learner):
    learner.focus_main("Nouveau calcul bouton.")

    # The first exercise: a wrong product, then the product doubled, which is always reducible.
    num1, den1, num2, den2 = draw(learner, "Return")
    num, den = num1 * num2, den1 * den2
    learner.type(str(num + 1), "Return", expected=["Dénominateur du produit texte."])
    learner.box("Non, calcul à revoir.", list(str(den)) + ["Return"])
    learner.focus_main("Dénominateur du produit texte.")
    learner.keys("shift+Tab", expected=["Numérateur du produit texte."])
    learner.type(str(2 * num), "Return", expected=["Dénominateur du produit texte."])
    learner.box("Bonne réponse !", list(str(2 * den)) + ["Return"])
    learner.focus_main("Je peux proposer une forme simplifiée.")
    learner.keys("space", expected=["Numérateur de la fraction simplifiée texte."], first=True)
    learner.type(str(num), "Return", expected=["Dénominateur de la fraction simplifiée texte."])
    learner.type(str(den), "Tab", expected=["Valider bouton."])
    learner.box("Bonne réponse !", ["Return"])
    learner.focus_main("Nouveau calcul bouton.")

    # A second exercise, drawn over the answers of the first. (Keypad Enter would not reach the
    # program: Orca keeps it for its own "where am I".)
    draw(learner, "Return")

    # The calculators, through the tab order: Enter moves on, computes, or presses "Exécuter".
    learner.keys("Tab", "Tab", "Tab", expected=["Premier facteur texte."])
    learner.type("6", "Return", expected=["Second facteur texte."])
    learner.type("7", "Return", expected=["Produit : 42."])
    learner.keys("Tab", "Tab", expected=["Dividende texte."])
    learner.type("10", "Return", expected=["Diviseur texte."])
    learner.box("Floating point division by zero.", ["0", "Return"])
    learner.focus_main("Diviseur texte.")
    learner.keys("ctrl+a")
    learner.type("4", "Return", expected=["Quotient : 2,5."])
    learner.keys("Tab", expected=["Exécuter bouton.", "Calcule le produit des deux facteurs."])
    learner.keys("Return", expected=["Produit : 42."])
    learner.keys("shift+Tab", "shift+Tab", "shift+Tab",
                 expected=["Exécuter bouton.", "Calcule le quotient du dividende par le diviseur."])
    learner.keys("Return", expected=["Quotient : 2,5."])
    learner.keys("Tab", "Tab", "Tab", "Tab", expected=["Quitter bouton."])
    learner.keys("Return")


def run_under_orca(body, messages=False, before_orca=None):
    """Runs body(session, orca) on a private desktop under Orca, reports how it went, and stops
    everything; QUIBORANT_ORCA_LOG=FILE keeps Orca's whole debug output. before_orca(session),
    if given, runs once the desktop is up, before Orca starts; when it returns true, Orca speaks
    through the speech-dispatcher it started."""
    # A test runner's timeout ends the test with SIGTERM: the servers are still stopped.
    signal.signal(signal.SIGTERM, lambda *_: sys.exit("FAIL: stopped from outside"))
    session = Session(locale=LOCALE)
    orca = None

    def test():
        nonlocal orca
        session.start()
        voice = bool(before_orca and before_orca(session))
        orca = Orca(session, messages=messages, voice=voice)
        body(session, orca)

    try:
        return report(test)
    finally:
        if orca:
            orca.stop()
            # Orca's whole debug output, kept for a look when something was not said.
            kept = os.environ.get("QUIBORANT_ORCA_LOG")
            if kept:
                shutil.copyfile(orca.log, kept)
        session.stop()


def main():
    if len(sys.argv) != 2:
        print(__doc__, file=sys.stderr)
        return 2
    program = os.path.abspath(sys.argv[1])

    def test(session, orca):
        program_process = session.start_program(program, stdout=subprocess.DEVNULL)
        window = Window(program_process.pid)
        play(Learner(session, orca, window))
        wait_for_exit(program_process, "Enter on \u00ab Quitter \u00bb")

    return run_under_orca(test)


if __name__ == "__main__":
    sys.exit(main())
