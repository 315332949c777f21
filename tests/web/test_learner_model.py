#!/usr/bin/python3
"""The learner's model under Node.js, asked through pipes as the page's learner asks it: each
answer comes while the input stays open, on a blocking or a non-blocking pipe, and any text goes
to the model and back unchanged.

    test_learner_model.py NODE PATH/TO/learner_model.js
"""
import os
import pathlib
import sys
import threading
import unittest

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parent))
from learner_model import Model, ModelError  # noqa: E402

NODE, PROGRAM = sys.argv.pop(1), sys.argv.pop(1)

# Texts a learner leaves in a field that the protocol must carry: quotes, markup, direction
# marks and isolates, line breaks, a NUL, letters of three scripts, and the longest text a field
# takes (several blocks of input in one line).
ODD_TEXTS = ["", " ", "'", '"', "\\", "<b>1</b>", "&lt;3", "\u202eabc", "\u2069\u202e1", "שלום",
             "漢", "é", "1\n2", "\r", "1\x002", "12\t", "١٢", "😀", "9" * 32767]


class LearnerModelTest(unittest.TestCase):
    def open(self, blocking=True):
        # Node.js makes its standard input non-blocking once a script touches process.stdin.
        options = {} if blocking else {"preexec_fn": lambda: os.set_blocking(0, False)}
        model = Model(NODE, PROGRAM, ",", **options)
        self.addCleanup(model.close)
        # An answer that never comes ends the process, and the test with a ModelError.
        watchdog = threading.Timer(30, model.process.kill)
        watchdog.start()
        self.addCleanup(watchdog.cancel)
        return model

    def test_texts_go_and_come_back(self):
        for blocking in (True, False):
            model = self.open(blocking)
            for text in ODD_TEXTS:
                with self.subTest(blocking=blocking, text=text[:20]):
                    model.text["Edit9"] = text
                    model.sync()
                    self.assertEqual(model.text["Edit9"], text)

    def test_conversion_error_names_the_text(self):
        model = self.open()
        model.text["Edit10"] = "2"
        for text in ODD_TEXTS[1:-1]:
            with self.subTest(text=text):
                model.text["Edit9"] = text
                model.boxes = []
                model.press("Button3")
                self.assertEqual(model.boxes,
                                 ["error: '" + text + "' is not a valid integer value."])

    def test_boxes_are_told_once(self):
        model = self.open()
        model.press("valid")  # at the start: the product's empty denominator first
        self.assertEqual(model.boxes, ["error: '' is not a valid integer value."])
        model.sync()
        self.assertEqual(model.boxes, ["error: '' is not a valid integer value."])

    def test_boxes_judged(self):
        """A conversion error's box passes with the typed text intact between isolates that
        balance, and the sentence whole after it; any other box only as it is."""
        model = self.open()
        O, C = "\u2068", "\u2069"
        tail = "' is not a valid integer value."
        rows = [  # typed, shown (after "error: '"), what is wrong or None
            ("12a", O + "12a" + C + tail, None),
            ("12a", O + O + "12a" + C + C + tail, None),
            ("", O + C + tail, None),
            (C + "\u202e1", O + O + C + "\u202e1" + C + tail, None),
            (O + "x" + C, O + O + "x" + C + C + tail, None),
            (O + "x", O + O + "x" + C + C + tail, None),
            ("\u2067x", O + "\u2067x" + C + C + tail, None),
            (C + "\u202e1", O + O + C + "\u202e1" + C + C + tail, "before the quote ends"),
            ("\u2067x", O + "\u2067x" + C + tail, "left open"),
            ("12a", "12a" + tail, "intact"),
            ("12a", O + "12a" + tail, "intact"),
            ("12a", O + "12" + C + "a" + tail, "intact"),
            ("12a", O + "12b" + C + tail, "intact"),
            ("12a", O + O + "12a" + C + tail, "left open"),
            (C + "\u202e1", O + C + "\u202e1" + C + tail, "before the quote ends"),
            (O + "x", O + O + "x" + C + tail, "left open"),
            (C + O, O + C + O + C + tail, "before the quote ends"),
            ("12a", O + "12a" + C + "' is not a valid integer value", "sentence"),
            ("12a", O + "12a" + C + "' is a valid integer value.", "sentence"),
        ]
        for typed, shown, wrong in rows:
            with self.subTest(typed=typed, shown=shown):
                model.boxes = ["error: '" + typed + tail]
                problem = model.box_problem(["error: '" + shown])
                if wrong is None:
                    self.assertIsNone(problem)
                else:
                    self.assertIn(wrong, problem or "")
        for shown, expected, right in (("Bonne réponse !", "Bonne réponse !", True),
                                       ("Bonne réponse", "Bonne réponse !", False),
                                       ("error: Division by zero.", "error: Division by zero.",
                                        True),
                                       ("error: " + O + "Division by zero." + C,
                                        "error: Division by zero.", False)):
            with self.subTest(shown=shown):
                model.boxes = [expected]
                self.assertEqual(model.box_problem([shown]) is None, right)
        model.boxes = ["Bonne réponse !"]
        self.assertEqual(model.box_problem([]), "not as many boxes")

    def test_an_exercise(self):
        model = self.open()
        self.assertEqual((model.stage, model.draw), ("start", (0, 0, 0, 0)))
        self.assertIn("Button1", model.shown())
        model.new_exercise((2, 3, 5, 7))
        model.text["Edit1"], model.text["Edit2"] = "20", "$2A"
        self.assertEqual((model.value("Edit1"), model.value("Edit2")), (20, 42))
        model.press("valid")
        model.press("nomore")
        self.assertEqual((model.stage, model.draw), ("simplification", (2, 3, 5, 7)))
        self.assertEqual(model.boxes, ["Bonne réponse !",
                                       "Erreur, cette fraction peut être simplifiée"])
        self.assertIn("Edit4", model.shown())
        model.start()
        self.assertEqual((model.stage, model.text["Edit1"], model.boxes), ("start", "", []))

    def test_quotients_in_the_pages_separator(self):
        model = self.open()
        for a, b, text in (("1", "3", "0,333333333333333"), ("-2147483648", "-1", "2147483648"),
                           ("365", "69893", "0,00522226832443879"), ("1", "100000", "1E-5")):
            with self.subTest(a=a, b=b):
                model.text["Edit12"], model.text["Edit13"] = a, b
                model.press("Button4")
                self.assertEqual(model.text["Edit14"], text)

    def test_a_command_it_does_not_know(self):
        model = self.open()
        for command in ("jump", "text Nowhere 31", "text Edit1 3", "draw 1 2", "press"):
            with self.subTest(command=command):
                with self.assertRaises(ModelError):
                    model.ask(command)
        self.assertEqual(model.value("Edit1"), None)  # and it goes on answering

    def test_end_of_input(self):
        model = self.open()
        self.assertEqual(model.close(), 0)


if __name__ == "__main__":
    unittest.main()
