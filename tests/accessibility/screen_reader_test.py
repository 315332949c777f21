#!/usr/bin/python3
"""Drives QUIBORANT as a screen reader sees it, through AT-SPI.

Usage: screen_reader_test.py PROGRAM

Starts its own X server (Xvfb), a private D-Bus session bus and the accessibility bus, then
the program, and works the window only through what AT-SPI exposes: names, descriptions,
texts, states, actions, and the events a screen reader speaks from. Run with Debian's
/usr/bin/python3 (python3-pyatspi).
"""

import math
import os
import shutil
import signal
import subprocess
import sys
import tempfile
import time
import traceback
from functools import partial

print = partial(print, flush=True)  # noqa: A001 -- keeps the log in order with Qt's messages

STEP_TIMEOUT = 15.0  # seconds for any one thing to appear on the accessibility bus
TITLE = "QUIBORANT"
BOX_TITLE = "quiborant"  # the executable's name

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
TERMS = [
    "Numérateur de la première fraction",
    "Dénominateur de la première fraction",
    "Numérateur de la deuxième fraction",
    "Dénominateur de la deuxième fraction",
]


class Failure(Exception):
    pass


# ---------------------------------------------------------------------------------------------
# The private desktop: X server, session bus, accessibility bus.

class Session:
    def __init__(self):
        self.processes = []
        self.runtime = tempfile.mkdtemp(prefix="quiborant-a11y-")
        os.chmod(self.runtime, 0o700)
        self.env = {key: value for key, value in os.environ.items()
                    if not key.startswith(("DBUS_", "AT_SPI", "WAYLAND_", "QT_", "XDG_"))}
        self.env.pop("DISPLAY", None)
        self.env.update({
            "XDG_RUNTIME_DIR": self.runtime,
            "HOME": self.runtime,
            "LANG": "C.UTF-8",
            "LC_ALL": "C.UTF-8",
        })

    def spawn(self, argv, **kwargs):
        process = subprocess.Popen(argv, env=self.env, start_new_session=True,
                                   stdin=subprocess.DEVNULL, **kwargs)
        self.processes.append(process)
        return process

    @staticmethod
    def read_line(process, stream, what):
        """The first line a child writes on a pipe, within the step timeout."""
        os.set_blocking(stream.fileno(), False)
        deadline = time.monotonic() + STEP_TIMEOUT
        data = b""
        while time.monotonic() < deadline:
            chunk = stream.read()
            if chunk:
                data += chunk
                if b"\n" in data:
                    return data.split(b"\n", 1)[0].decode().strip()
            if process.poll() is not None:
                raise Failure(f"{what} ended early (exit {process.returncode})")
            time.sleep(0.02)
        raise Failure(f"{what} did not start within {STEP_TIMEOUT} s")

    def start(self):
        # Xvfb picks a free display itself and writes its number: no clash with other servers.
        read_end, write_end = os.pipe()
        xvfb = self.spawn(["Xvfb", "-displayfd", str(write_end), "-screen", "0", "1280x1024x24",
                           "-nolisten", "tcp", "-noreset"],
                          pass_fds=(write_end,), stdout=subprocess.DEVNULL,
                          stderr=subprocess.DEVNULL)
        os.close(write_end)
        with os.fdopen(read_end, "rb") as display:
            self.env["DISPLAY"] = ":" + self.read_line(xvfb, display, "Xvfb")

        bus = self.spawn(["dbus-daemon", "--session", "--nofork", "--print-address=1"],
                         stdout=subprocess.PIPE, stderr=subprocess.DEVNULL)
        self.env["DBUS_SESSION_BUS_ADDRESS"] = self.read_line(bus, bus.stdout, "dbus-daemon")

        # The accessibility bus must be up before the program starts, or Qt never joins it.
        self.spawn(["/usr/libexec/at-spi-bus-launcher", "--launch-immediately"],
                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        self.wait_for_a11y_bus()

        # pyatspi reads these when it is first imported.
        for key in ("DISPLAY", "DBUS_SESSION_BUS_ADDRESS", "XDG_RUNTIME_DIR"):
            os.environ[key] = self.env[key]
        os.environ.pop("AT_SPI_BUS_ADDRESS", None)

    def wait_for_a11y_bus(self):
        from gi.repository import Gio, GLib
        connection = Gio.DBusConnection.new_for_address_sync(
            self.env["DBUS_SESSION_BUS_ADDRESS"],
            Gio.DBusConnectionFlags.AUTHENTICATION_CLIENT
            | Gio.DBusConnectionFlags.MESSAGE_BUS_CONNECTION, None, None)
        deadline = time.monotonic() + STEP_TIMEOUT
        while time.monotonic() < deadline:
            try:
                reply = connection.call_sync("org.a11y.Bus", "/org/a11y/bus", "org.a11y.Bus",
                                             "GetAddress", None, GLib.VariantType("(s)"),
                                             Gio.DBusCallFlags.NONE, 2000, None)
                if reply.unpack()[0]:
                    connection.close_sync(None)
                    return
            except GLib.Error:
                pass
            time.sleep(0.05)
        raise Failure("the accessibility bus did not start")

    def stop(self):
        # Each child leads its own process group, which also holds what it started: the
        # accessibility bus launcher's bus and registry outlive it otherwise.
        for process in reversed(self.processes):
            try:
                os.killpg(process.pid, signal.SIGTERM)
            except ProcessLookupError:
                pass
        for process in reversed(self.processes):
            try:
                process.wait(timeout=5)
            except subprocess.TimeoutExpired:
                try:
                    os.killpg(process.pid, signal.SIGKILL)
                except ProcessLookupError:
                    pass
                process.wait()
        shutil.rmtree(self.runtime, ignore_errors=True)


# ---------------------------------------------------------------------------------------------
# Reading the window as a screen reader does.

def wait_for(what, probe, timeout=STEP_TIMEOUT):
    """Polls probe() until it returns something true; fails naming what was awaited."""
    deadline = time.monotonic() + timeout
    last_error = None
    while time.monotonic() < deadline:
        try:
            value = probe()
            if value:
                return value
        except Exception as error:  # the tree changes under us while a box opens or closes
            last_error = error
        time.sleep(0.05)
    detail = f" (last error: {last_error})" if last_error else ""
    raise Failure(f"timed out waiting for {what}{detail}")


def walk(accessible):
    yield accessible
    for child in accessible:
        if child is not None:
            yield from walk(child)


def showing(accessible):
    return accessible.getState().contains(pyatspi.STATE_SHOWING)


def role(accessible):
    return accessible.getRole()


def text_of(accessible):
    text = accessible.queryText()
    return text.getText(0, text.characterCount)


class Window:
    """The program's application on the accessibility bus and its main window."""

    def __init__(self, program_pid):
        self.pid = program_pid
        self.app = wait_for("the program on the accessibility bus", self.find_app)
        # Names change as numbers are drawn: read them afresh every time.
        self.app.set_cache_mask(Atspi.Cache.NONE)
        self.window = wait_for(f"the window \u00ab {TITLE} \u00bb", self.find_window)
        self.announcements = Announcements()

    def find_app(self):
        desktop = pyatspi.Registry.getDesktop(0)
        for app in desktop:
            if app is not None and app.get_process_id() == self.pid:
                return app
        return None

    def find_window(self):
        for window in self.app:
            if window is not None and window.name == TITLE and showing(window):
                return window
        return None

    def refresh(self):
        self.app.clear_cache()

    def controls(self, name, wanted_role=None):
        self.refresh()
        return [acc for acc in walk(self.window)
                if acc.name == name and (wanted_role is None or role(acc) == wanted_role)]

    def control(self, name, wanted_role=None, must_show=True):
        def probe():
            found = [acc for acc in self.controls(name, wanted_role)
                     if showing(acc) or not must_show]
            return found[0] if len(found) == 1 else None
        return wait_for(f"one control named \u00ab {name} \u00bb", probe)

    def field(self, name):
        return self.control(name, pyatspi.ROLE_TEXT)

    def labels_starting(self, prefix):
        self.refresh()
        return [acc for acc in walk(self.window)
                if role(acc) == pyatspi.ROLE_LABEL and acc.name.startswith(prefix) and showing(acc)]

    def open_box(self):
        """The message or error box that is open, if any: a window of the program other than
        the main one."""
        self.refresh()
        for window in self.app:
            if (window is not None and role(window) in (pyatspi.ROLE_ALERT, pyatspi.ROLE_DIALOG)
                    and showing(window)):
                return window
        return None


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
        raise Failure(f"\u00ab {field.name} \u00bb is described as \u00ab {field.description} \u00bb")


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


def drawn_terms(window):
    values = []
    for term in TERMS:
        labels = wait_for(f"the term \u00ab {term} \u00bb with its value",
                          lambda: [acc for acc in window.labels_starting(term + " : ")])
        if len(labels) != 1:
            raise Failure(f"{len(labels)} labels read as \u00ab {term} \u00bb")
        values.append(int(labels[0].name.split(" : ", 1)[1]))
    return values


def check_exercise(window):
    press(window.control("Nouveau calcul", pyatspi.ROLE_PUSH_BUTTON))
    num1, den1, num2, den2 = drawn_terms(window)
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
    program_process = None
    try:
        session.start()
        global pyatspi, Atspi
        import pyatspi  # only now: it joins the buses named in the environment
        from gi.repository import Atspi

        session.env["QT_LINUX_ACCESSIBILITY_ALWAYS_ON"] = "1"
        session.env["QT_QPA_PLATFORM"] = "xcb"
        program_process = session.spawn([program], stdout=subprocess.DEVNULL)
        window = Window(program_process.pid)
        print(f"window \u00ab {window.window.name} \u00bb found ({window.window.getRoleName()})")
        check_names(window)
        check_calculators(window)
        check_exercise(window)

        press(window.control("Quitter", pyatspi.ROLE_PUSH_BUTTON))
        try:
            program_process.wait(timeout=STEP_TIMEOUT)
        except subprocess.TimeoutExpired:
            raise Failure("the program did not end after \u00ab Quitter \u00bb")
        if program_process.returncode != 0:
            raise Failure(f"the program ended with exit code {program_process.returncode}")
        print("PASS")
        return 0
    except Failure as failure:
        print(f"FAIL: {failure}")
        return 1
    except Exception:
        traceback.print_exc()
        return 1
    finally:
        session.stop()


if __name__ == "__main__":
    sys.exit(main())
