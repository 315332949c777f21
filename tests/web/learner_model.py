"""The learner's model for the web page's learner: the C++ model tst_learner checks the desktop
window by (tests/learner_model.hpp), run as the program learner_model under Node.js and asked
through pipes, one command a line. Nothing of the exercise is worked out here."""
import json
import subprocess


def unhex(hex_text):
    return bytes.fromhex(hex_text).decode("utf-8")


class ModelError(RuntimeError):
    pass


class Texts(dict):
    """The fields' texts as the model holds them: what the learner leaves in a field is told to
    the model as it is written here."""

    def __init__(self, model, texts):
        super().__init__(texts)
        self.model = model

    def __setitem__(self, field, text):
        self.model.ask(f"text {field} {text.encode('utf-8').hex()}")
        super().__setitem__(field, text)


class Model:
    """What the learner should see after each action: the stage, the controls shown, the fields'
    texts, the drawn fractions, the radio buttons (more, nomore) and the boxes expected since they
    were last compared (box_problem judges the page's boxes by them). The draw and "Quitter" are
    the page's to make: pressing Button1 or Button2 only sets draw_pending or reload_pending, and
    the learner, once it has read the page, calls new_exercise or start."""

    def __init__(self, node, program, separator, **options):
        self.process = subprocess.Popen([node, program], stdin=subprocess.PIPE,
                                        stdout=subprocess.PIPE, **options)
        self.boxes = []
        self.ask("separator " + separator.encode("utf-8").hex())
        self.start()

    def ask(self, command):
        """Sends one command and returns the model's answer."""
        try:
            self.process.stdin.write(command.encode("ascii") + b"\n")
            self.process.stdin.flush()
        except BrokenPipeError:
            pass  # told below
        answer = self.process.stdout.readline().decode("ascii").rstrip("\n")
        if not answer:
            raise ModelError(f"the model ended (exit status {self.process.poll()}) at {command!r}")
        if answer.startswith("error: "):
            raise ModelError(f"the model did not take {command[:80]!r}")
        return answer

    def sync(self):
        """Takes the model's state after a command that may change it."""
        state = json.loads(self.ask("state"))
        self.stage = state["stage"]
        self.draw = tuple(state["draw"])
        self.more, self.nomore = state["more"], state["nomore"]
        self.shown_controls = state["shown"]
        self.text = Texts(self, {field: unhex(text) for field, text in state["text"].items()})
        self.boxes += [unhex(box) for box in state["boxes"]]

    def start(self):
        """The page as it opens."""
        self.ask("start")
        self.boxes = []
        self.draw_pending = self.reload_pending = False
        self.sync()

    def new_exercise(self, draw):
        self.ask("draw {} {} {} {}".format(*draw))
        self.sync()

    def shown(self):
        return list(self.shown_controls)

    def value(self, field):
        """The field's value as the model reads it, or None; no box is recorded."""
        return json.loads(self.ask("value " + field))

    def press(self, control):
        """A click on a control, or a key that presses it."""
        if control == "Button1":
            self.draw_pending = True  # the draw is the page's to make: read after
        elif control == "Button2":
            self.reload_pending = True
        else:
            self.ask("press " + control)
            self.sync()

    def box_problem(self, shown):
        """What is wrong with the boxes the page showed, against those expected; None when
        nothing is."""
        if len(shown) != len(self.boxes):
            return "not as many boxes"
        for seen, expected in zip(shown, self.boxes):
            answer = self.ask(f"box {seen.encode('utf-8').hex()} {expected.encode('utf-8').hex()}")
            if answer != "ok":
                return answer
        return None

    def close(self):
        """Ends the model's input, and the model; the exit status."""
        try:
            self.process.stdin.close()
            self.process.wait(timeout=10)
        except (BrokenPipeError, subprocess.TimeoutExpired):
            self.process.kill()
            self.process.wait()
        self.process.stdout.close()
        return self.process.returncode
