"""A private desktop for the screen-reader tests, and the program's window as AT-SPI shows it.

Session starts its own X server (Xvfb), a private D-Bus session bus and the accessibility bus;
Window finds the program on that bus. Import pyatspi only after Session.start(): it joins the
buses named in the environment when it is first imported. Run with Debian's /usr/bin/python3
(python3-pyatspi).
"""

import os
import shutil
import signal
import subprocess
import tempfile
import time
import traceback
from functools import partial

print = partial(print, flush=True)  # noqa: A001 -- keeps the log in order with Qt's messages

STEP_TIMEOUT = 15.0  # seconds for any one thing to appear on the accessibility bus
TITLE = "QUIBORANT"
BOX_TITLE = "quiborant"  # the executable's name

TERMS = [
    "Numérateur de la première fraction",
    "Dénominateur de la première fraction",
    "Numérateur de la deuxième fraction",
    "Dénominateur de la deuxième fraction",
]


class Failure(Exception):
    pass


class Session:
    def __init__(self, locale="C.UTF-8"):
        self.processes = []
        self.runtime = tempfile.mkdtemp(prefix="quiborant-a11y-")
        os.chmod(self.runtime, 0o700)
        self.env = {key: value for key, value in os.environ.items()
                    if not key.startswith(("DBUS_", "AT_SPI", "WAYLAND_", "QT_", "XDG_", "LC_"))}
        self.env.pop("DISPLAY", None)
        self.env.update({
            "XDG_RUNTIME_DIR": self.runtime,
            "HOME": self.runtime,
            "LANG": locale,
            "LC_ALL": locale,
        })

    def spawn(self, argv, **kwargs):
        kwargs.setdefault("env", self.env)
        process = subprocess.Popen(argv, start_new_session=True, stdin=subprocess.DEVNULL,
                                   **kwargs)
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

    def start_program(self, program, **kwargs):
        """The program on this desktop, joined to the accessibility bus over X11."""
        env = dict(self.env, QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1", QT_QPA_PLATFORM="xcb")
        return self.spawn([program], env=env, **kwargs)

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


def wait_for_exit(process, after):
    """The program must end, with exit code 0, after what closes it."""
    try:
        process.wait(timeout=STEP_TIMEOUT)
    except subprocess.TimeoutExpired:
        raise Failure(f"the program did not end after {after}")
    if process.returncode != 0:
        raise Failure(f"the program ended with exit code {process.returncode}")


def report(test):
    """Runs a test's body; its exit code: 0 when it passed, 1 with the reason when it did not."""
    try:
        test()
        print("PASS")
        return 0
    except Failure as failure:
        print(f"FAIL: {failure}")
        return 1
    except Exception:
        traceback.print_exc()
        return 1


def walk(accessible):
    yield accessible
    for child in accessible:
        if child is not None:
            yield from walk(child)


def showing(accessible):
    import pyatspi
    return accessible.getState().contains(pyatspi.STATE_SHOWING)


def role(accessible):
    return accessible.getRole()


def text_of(accessible):
    text = accessible.queryText()
    return text.getText(0, text.characterCount)


class Window:
    """The program's application on the accessibility bus and its main window."""

    def __init__(self, program_pid):
        import pyatspi  # noqa: F401 -- asks GObject for the version of Atspi it was made for
        from gi.repository import Atspi
        self.pid = program_pid
        self.app = wait_for("the program on the accessibility bus", self.find_app)
        # Names change as numbers are drawn: read them afresh every time.
        self.app.set_cache_mask(Atspi.Cache.NONE)
        self.window = wait_for(f"the window \u00ab {TITLE} \u00bb", self.find_window)

    def find_app(self):
        import pyatspi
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
        import pyatspi
        return self.control(name, pyatspi.ROLE_TEXT)

    def labels_starting(self, prefix):
        import pyatspi
        self.refresh()
        return [acc for acc in walk(self.window)
                if role(acc) == pyatspi.ROLE_LABEL and acc.name.startswith(prefix) and showing(acc)]

    def drawn_terms(self):
        """The four terms of the exercise shown, read from the number labels' names."""
        values = []
        for term in TERMS:
            labels = wait_for(f"the term \u00ab {term} \u00bb with its value",
                              lambda: self.labels_starting(term + " : "))
            if len(labels) != 1:
                raise Failure(f"{len(labels)} labels read as \u00ab {term} \u00bb")
            values.append(int(labels[0].name.split(" : ", 1)[1]))
        return values

    def open_box(self):
        """The message or error box that is open, if any: a window of the program other than
        the main one."""
        import pyatspi
        self.refresh()
        for window in self.app:
            if (window is not None and role(window) in (pyatspi.ROLE_ALERT, pyatspi.ROLE_DIALOG)
                    and showing(window)):
                return window
        return None
