#!/usr/bin/python3
"""How long Orca's voice speaks after each key that opens a box, heard for real.

    bench/orca_voice.py chromium|firefox PATH/TO/quiborant.html
    bench/orca_voice.py desktop PATH/TO/quiborant

On the screen-reader tests' private desktop (tests/accessibility/desktop.py) a PulseAudio of its
own plays into a null sink at the pace of real time, a speech-dispatcher of its own speaks
through espeak-ng, and Orca, at its default rate, speaks through that; parec records the sink.
One exercise is played by keyboard, as a learner who waits each time for the voice to fall
silent (1.5 s of silence) before the next key: "abc" in the product's denominator (its error
box), a wrong product ("Non, calcul à revoir."), then the product doubled ("Bonne réponse !").
The page is drawn as tests/web/page_orca.py draws it; the desktop's draw is read from its labels.

For each key: what Orca sent to the voice (its debug log's SPEECH OUTPUT lines, key echoes
left out) and how long after the key the voice fell silent. Orca's speech-dispatcher messages
queue and none cuts another; only a key stops them. QUIBORANT_VOICE_WAV=FILE keeps the
recording. Needs Debian's pulseaudio, pulseaudio-utils, speech-dispatcher and
speech-dispatcher-espeak-ng besides the tests' own packages. A measurement of time: run it on a
machine that is not busy.
"""

import array
import os
import pathlib
import subprocess
import sys
import time
import wave

ROOT = pathlib.Path(__file__).resolve().parent.parent
sys.path.insert(0, str(ROOT / "tests" / "accessibility"))
sys.path.insert(0, str(ROOT / "tests" / "web"))

from desktop import Failure, Window, wait_for  # noqa: E402
from orca_test import Keyboard, run_under_orca  # noqa: E402

RATE = 16000  # samples a second, 16-bit mono
LOUD = 300  # a sample above this, of 32767, is the voice
SILENCE = 1.5  # seconds without the voice: it has done
GAP = 0.3  # seconds of pause between two stretches of the voice
LONGEST = 30.0  # seconds a key may keep the voice going
ISOLATES = str.maketrans("", "", "\u2068\u2069")


class Recorder:
    """The session's PulseAudio with a null sink, and parec recording it."""

    def __init__(self, session):
        self.path = os.path.join(session.runtime, "voice.raw")
        env = dict(session.env)
        session.spawn(["pulseaudio", "--daemonize=no", "--exit-idle-time=-1", "-n",
                       "--log-target=stderr", "--load=module-native-protocol-unix",
                       f"--load=module-null-sink sink_name=voice rate={RATE}"],
                      env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        wait_for("PulseAudio", lambda: subprocess.run(
            ["pactl", "set-default-sink", "voice"], env=env, capture_output=True).returncode == 0)
        with open(self.path, "wb") as out:
            session.spawn(["parec", "-d", "voice.monitor", "--raw", "--format=s16le",
                           f"--rate={RATE}", "--channels=1", "--latency-msec=20"],
                          env=env, stdout=out, stderr=subprocess.DEVNULL)
        wait_for("parec to record", lambda: os.path.getsize(self.path) > 0)
        # The voice Orca will speak with: a speech-dispatcher of the session's own (its socket
        # under XDG_RUNTIME_DIR, where Orca looks first), stopped with the session.
        session.spawn(["speech-dispatcher", "--run-single", "--timeout", "0",
                       "--communication-method", "unix_socket", "--socket-path", "default"],
                      env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        socket = os.path.join(session.runtime, "speech-dispatcher", "speechd.sock")
        wait_for("speech-dispatcher", lambda: os.path.exists(socket))

    def now(self):
        """Where the recording is, in seconds."""
        return os.path.getsize(self.path) // 2 / RATE

    def samples(self, start=0.0):
        with open(self.path, "rb") as raw:
            raw.seek(int(start * RATE) * 2)
            data = raw.read()
        return array.array("h", data[:len(data) // 2 * 2])

    def speech(self, start):
        """(first, last) second with the voice from start on, or None."""
        loud = [i for i, s in enumerate(self.samples(start)) if abs(s) > LOUD]
        return (start + loud[0] / RATE, start + loud[-1] / RATE) if loud else None

    def stretches(self, start, end):
        """The voice from start to end as (from, to) stretches, in seconds after start, split
        where it paused for GAP or more: an utterance is one stretch, or a few."""
        loud = [i for i, s in enumerate(self.samples(start)[:int((end - start) * RATE) + 1])
                if abs(s) > LOUD]
        found = []
        for i in loud:
            if found and i - found[-1][1] < GAP * RATE:
                found[-1][1] = i
            else:
                found.append([i, i])
        return [(a / RATE, b / RATE) for a, b in found]

    def wait_silent(self, start):
        """Waits until the voice, if it came, has been silent for SILENCE; returns how long after
        start it fell silent (0 when it never spoke)."""
        deadline = time.monotonic() + LONGEST
        while time.monotonic() < deadline:
            time.sleep(0.1)
            heard = self.speech(start)
            if self.now() - (heard[1] if heard else start) >= SILENCE:
                return heard[1] - start if heard else 0.0
        raise Failure(f"the voice did not fall silent within {LONGEST} s")

    def keep(self, path):
        with wave.open(path, "wb") as out:
            out.setnchannels(1)
            out.setsampwidth(2)
            out.setframerate(RATE)
            out.writeframes(self.samples().tobytes())


class Learner(Keyboard):
    """Keys, each followed by a wait for the voice to fall silent."""

    def __init__(self, session, orca, pid, recorder, boxes, refocus=None):
        super().__init__(session, orca, pid)
        self.recorder = recorder
        self.boxes = boxes
        self.refocus = refocus

    def press(self, what, action, box=None):
        said = len(self.orca.said())
        start = self.recorder.now()
        action()
        silent = self.recorder.wait_silent(start)
        stretches = self.recorder.stretches(start, start + silent + 0.1)
        # The isolates around a quoted text are not heard.
        words = [u.translate(ISOLATES) for u in self.orca.said()[said:] if not u.endswith(" ")]
        print(f"  {what}: {' / '.join(words)}  [silent {silent:.1f} s after]")
        if box:
            print("    the voice, in seconds after the key: "
                  + ", ".join(f"{a:.1f}-{b:.1f}" for a, b in stretches))
            self.boxes.append((box, silent, words))

    def key(self, *keys, box=None):
        self.press(" ".join(keys), lambda: self.xdotool("key", "--delay", "40", *keys), box)

    def typed(self, text, key, box=None):
        """The text, and once its echo has been said, the key."""
        self.press(text, lambda: self.xdotool("type", "--delay", "40", text))
        self.key(key, box=box)

    def close_box(self):
        self.key("Return")
        if self.refocus:
            # No window manager: the main window is given the focus back, as one would.
            self.press("the main window focused", self.refocus)


def play(learner, terms):
    num1, den1, num2, den2 = terms
    num, den = num1 * num2, den1 * den2
    learner.typed(str(num + 1), "Return")
    learner.typed("abc", "Return", box="'abc' is not a valid integer value.")
    learner.close_box()
    # Back to the denominator by Tab, which selects its text: what is typed replaces it.
    learner.key("shift+Tab")
    learner.key("Tab")
    learner.typed(str(den), "Return", box="Non, calcul à revoir.")
    learner.close_box()
    learner.key("shift+Tab")
    learner.typed(str(2 * num), "Return")
    learner.typed(str(2 * den), "Return", box="Bonne réponse !")
    learner.close_box()


def main():
    if len(sys.argv) != 3 or sys.argv[1] not in ("chromium", "firefox", "desktop"):
        print(__doc__, file=sys.stderr)
        return 2
    engine, path = sys.argv[1], pathlib.Path(sys.argv[2]).resolve()
    recorder = None
    boxes = []

    def start_voice(session):
        nonlocal recorder
        recorder = Recorder(session)
        return True

    def test(session, orca):
        if engine == "desktop":
            from orca_test import EXERCISE
            program = session.start_program(str(path), stdout=subprocess.DEVNULL)
            window = Window(program.pid)
            learner = Learner(session, orca, program.pid, recorder, boxes)
            learner.refocus = lambda: learner.xdotool("windowfocus", "--sync", learner.main)
            learner.press("the main window focused", learner.refocus)
            learner.key("Return")
            wait_for("the exercise", lambda: any(EXERCISE.fullmatch(u) for u in orca.said()))
            terms = window.drawn_terms()
        else:
            import page_orca
            browser = page_orca.BROWSERS[engine](session, path)
            wait_for("the page", lambda: page_orca.LOADED in orca.said(), timeout=90)
            recorder.wait_silent(recorder.now())
            learner = Learner(session, orca, browser.pid, recorder, boxes)
            learner.key("Tab")
            learner.key("Return")
            terms = [10, 17, 13, 10]  # page_orca's scripted draw
        play(learner, terms)
        kept = os.environ.get("QUIBORANT_VOICE_WAV")
        if kept:
            recorder.keep(kept)

    result = run_under_orca(test, messages=True, before_orca=start_voice)
    for text, silent, words in boxes:
        print(f"{engine}: {text!r}: said {sum(text in w for w in words)} times, "
              f"voice silent {silent:.1f} s after the key")
    return result


if __name__ == "__main__":
    sys.exit(main())
