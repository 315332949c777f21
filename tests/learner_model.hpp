// What a learner should see after each action: the stage of the exercise, the controls shown,
// the fields' texts, the drawn fractions, the radio buttons, and the boxes the action must have
// shown. Written apart from the program, on reference.hpp's arithmetic, and with no toolkit: the
// desktop learner (tst_learner) checks the window by it, and the web page's learner
// (tests/web/learner.py) checks the page by the same code, run by tests/web/learner_model.cpp
// under Node.js.
// Texts are UTF-8.
#pragma once

#include "reference.hpp"

#include <algorithm>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

// The stages of an exercise.
enum class Stage { Start, Product, Choice, Simplification, Ended };

namespace learner {

// Controls that show whatever the stage: the introduction, "Quitter", the calculators and the
// (empty until the first draw) number labels.
inline const std::vector<std::string> kAlwaysShown = {
    "Label11", "Label13", "Button2", "sos",       "Label12", "Label10", "Button3",
    "Edit9",   "Edit10",  "Edit11",  "GroupBox1", "Label14", "Label15", "Button4",
    "Edit12",  "Edit13",  "Edit14",  "Numer1",    "Denom1",  "Numer2",  "Denom2"};
// The drawn fractions and the product answer, from the first draw on.
inline const std::vector<std::string> kExerciseRow = {"Label1", "Label2", "Label5", "Label6",
                                                      "sign1",  "Edit1",  "Edit2"};
// The simplified answer, once the learner is asked for it.
inline const std::vector<std::string> kSimplifiedRow = {"sign2", "Edit3", "Label3", "Edit4"};

// The fields a learner types into, and the calculators' results.
inline const std::vector<std::string> kFields = {"Edit1",  "Edit2",  "Edit3",  "Edit4",  "Edit9",
                                                 "Edit10", "Edit11", "Edit12", "Edit13", "Edit14"};

// The controls a learner sees at a stage, sorted; an exercise that ended after the simplified
// answer keeps that row shown.
inline std::vector<std::string> ShownAt(Stage stage, bool simplifiedRowShown = false)
{
    std::vector<std::string> shown = kAlwaysShown;
    const auto add = [&shown](const std::vector<std::string> &more) {
        shown.insert(shown.end(), more.begin(), more.end());
    };
    switch (stage) {
    case Stage::Start:
        add({"Button1"});
        break;
    case Stage::Product:
        add(kExerciseRow);
        add({"valid"});
        break;
    case Stage::Choice:
        add(kExerciseRow);
        add({"more", "nomore"});
        break;
    case Stage::Simplification:
        add(kExerciseRow);
        add(kSimplifiedRow);
        add({"valid"});
        break;
    case Stage::Ended:
        add(kExerciseRow);
        add({"Button1"});
        if (simplifiedRowShown)
            add(kSimplifiedRow);
        break;
    }
    std::sort(shown.begin(), shown.end());
    return shown;
}

// The verdicts' boxes.
inline const std::string kRight = "Bonne réponse !";
inline const std::string kWrong = "Non, calcul à revoir.";
inline const std::string kCannot =
    "Non, cette fraction ne peut pas être simplifiée. Passez à un autre calcul.";
inline const std::string kIndeed = "En effet, vous pouvez passer à un autre calcul.";
inline const std::string kCan = "Erreur, cette fraction peut être simplifiée";
inline const std::string kNotEqual = "Les fractions ne sont pas égales.";
inline const std::string kNotSimpler = "Ce n'est pas plus simple.";
// The error boxes that are not a conversion's.
inline const std::string kByZero = "error: Division by zero.";
inline const std::string kFloatByZero = "error: Floating point division by zero.";
inline const std::string kInvalidFloat = "error: Invalid floating point operation.";

// What the learner should see: the stage of the exercise, the fields' texts, the drawn
// fractions, the radio buttons, and the boxes the last action must have shown ("error: " before
// an error's text).
struct Model
{
    Stage stage = Stage::Start;
    bool simplifiedRowShown = false; // it stays when an exercise ends after it
    bool windowShown = true;
    int num1 = 0, den1 = 0, num2 = 0, den2 = 0;
    bool moreChecked = false, nomoreChecked = false;
    std::map<std::string, std::string> text;
    std::vector<std::string> boxes;
    std::string separator = ","; // the division's decimal separator

    Model() { Start(); }

    // A window or page as it opens: nothing drawn, every field empty, no box.
    void Start()
    {
        stage = Stage::Start;
        simplifiedRowShown = false;
        windowShown = true;
        num1 = den1 = num2 = den2 = 0;
        moreChecked = nomoreChecked = false;
        text.clear();
        for (const std::string &field : kFields)
            text[field];
        boxes.clear();
    }

    std::vector<std::string> Shown() const { return ShownAt(stage, simplifiedRowShown); }

    // A field's value, or nothing after recording the conversion error that names its text.
    std::optional<std::int64_t> Read(const std::string &field)
    {
        const std::string &typed = text[field];
        const std::optional<std::int64_t> value = reference::ReadWhole(typed);
        if (!value)
            boxes.push_back("error: " + reference::NotAnInteger(typed) + ".");
        return value;
    }

    bool EqualsProduct(std::int64_t num, std::int64_t den) const
    {
        using reference::Int128;
        return den != 0 && Int128{den} * num1 * num2 == Int128{num} * den1 * den2;
    }

    void NewExercise(int n1, int d1, int n2, int d2)
    {
        num1 = n1, den1 = d1, num2 = n2, den2 = d2;
        text["Edit1"].clear();
        text["Edit2"].clear();
        moreChecked = false;
        simplifiedRowShown = false;
        stage = Stage::Product;
    }

    void Valid()
    {
        if (stage == Stage::Product) {
            const auto den = Read("Edit2");
            if (!den)
                return;
            const auto num = Read("Edit1");
            if (!num)
                return;
            if (!EqualsProduct(*num, *den)) {
                boxes.push_back(kWrong);
                return;
            }
            boxes.push_back(kRight);
            stage = Stage::Choice;
            return;
        }
        const auto denS = Read("Edit4");
        if (!denS)
            return;
        const auto numS = Read("Edit3");
        if (!numS)
            return;
        if (!EqualsProduct(*numS, *denS)) {
            boxes.push_back(kNotEqual);
            return;
        }
        const auto num = Read("Edit1");
        if (!num)
            return;
        if (reference::Magnitude(*numS) >= reference::Magnitude(*num)) {
            boxes.push_back(kNotSimpler);
            return;
        }
        const auto den = Read("Edit2");
        if (!den)
            return;
        if (reference::Magnitude(*denS) >= reference::Magnitude(*den)) {
            boxes.push_back(kNotSimpler);
            return;
        }
        boxes.push_back(kRight);
        stage = Stage::Ended;
    }

    // The learner checks "more" (canSimplify) or "nomore".
    void Choose(bool canSimplify)
    {
        bool &checked = canSimplify ? moreChecked : nomoreChecked;
        if (checked)
            return; // already checked: no click event
        moreChecked = canSimplify;
        nomoreChecked = !canSimplify;
        const auto den = Read("Edit2");
        if (!den)
            return;
        const auto num = Read("Edit1");
        if (!num)
            return;
        if (*den == 0) {
            boxes.push_back(kByZero);
            return;
        }
        const bool reducible =
            reference::GreatestDivisor(reference::Magnitude(*num), reference::Magnitude(*den)) != 1;
        if (reducible) {
            if (!canSimplify)
                boxes.push_back(kCan);
            text["Edit3"].clear();
            text["Edit4"].clear();
            simplifiedRowShown = true;
            stage = Stage::Simplification;
        } else {
            boxes.push_back(canSimplify ? kCannot : kIndeed);
            stage = Stage::Ended;
        }
        moreChecked = nomoreChecked = false;
    }

    void Multiply()
    {
        if (text["Edit9"].empty() || text["Edit10"].empty()) {
            text["Edit11"].clear();
            return;
        }
        const auto a = Read("Edit9");
        if (!a)
            return;
        const auto b = Read("Edit10");
        if (!b)
            return;
        text["Edit11"] = reference::Decimal(reference::Int128{*a} * *b);
    }

    // The quotient as the desktop's x87 unit rounds it, in every build.
    void Divide()
    {
        if (text["Edit12"].empty() || text["Edit13"].empty()) {
            text["Edit14"].clear();
            return;
        }
        const auto a = Read("Edit12");
        if (!a)
            return;
        const auto b = Read("Edit13");
        if (!b)
            return;
        if (*b == 0) {
            boxes.push_back(*a == 0 ? kInvalidFloat : kFloatByZero);
            return;
        }
        text["Edit14"] = reference::DivisionText(*a, *b, separator);
    }

    // A click on a control, or a key that presses it. The draw is the program's to make: the
    // caller reads it and calls NewExercise.
    void Press(const std::string &control)
    {
        if (control == "valid")
            Valid();
        else if (control == "more" || control == "nomore")
            Choose(control == "more");
        else if (control == "Button3")
            Multiply();
        else if (control == "Button4")
            Divide();
        else if (control == "Button2")
            windowShown = false;
    }
};

// What is wrong with a box the window or page showed, against the box the model expects; empty
// when nothing is. A conversion error quotes the typed text between isolates that the program
// adds so that no direction mark in it turns the sentence around it: the box is judged by
// properties rather than by a copy of how the program isolates. The sentence after the quote
// comes whole at the end; removing the isolates added before and after the quote gives back the
// exact typed text; and the isolates balance, those typed counted: every pop closes an open
// isolate, the first stays open until the end of the quote, and none is left open. Any other box
// is shown exactly as expected.
inline std::string BoxProblem(const std::string &shown, const std::string &expected)
{
    static const std::string head = "error: '";
    static const std::string tail = "' is not a valid integer value.";
    static const std::string open = "\u2068";
    static const std::string close = "\u2069";
    const auto framed = [](const std::string &box) {
        return box.size() >= head.size() + tail.size() && box.compare(0, head.size(), head) == 0
               && box.compare(box.size() - tail.size(), tail.size(), tail) == 0;
    };
    const auto inside = [](const std::string &box) {
        return box.substr(head.size(), box.size() - head.size() - tail.size());
    };
    if (!framed(expected))
        return shown == expected ? "" : "a box differs";
    if (!framed(shown))
        return "the sentence around the quote is not whole, in order";
    const std::string typed = inside(expected);
    const std::string quote = inside(shown);

    // One or more isolates added before the typed text, one or more after.
    bool intact = false;
    for (std::size_t before = open.size();
         !intact && before <= quote.size()
         && quote.compare(before - open.size(), open.size(), open) == 0;
         before += open.size()) {
        if (quote.size() < before + typed.size() + close.size()
            || quote.compare(before, typed.size(), typed) != 0)
            continue;
        std::size_t at = before + typed.size();
        while (at < quote.size() && quote.compare(at, close.size(), close) == 0)
            at += close.size();
        intact = at == quote.size();
    }
    if (!intact)
        return "the typed text is not quoted intact between added isolates";

    // U+2066 and U+2067 open an isolate too, which U+2069 closes.
    static const std::string openLeft = "\u2066";
    static const std::string openRight = "\u2067";
    std::size_t depth = 0;
    for (std::size_t at = 0; at < quote.size();) {
        if (quote.compare(at, open.size(), open) == 0
            || quote.compare(at, openLeft.size(), openLeft) == 0
            || quote.compare(at, openRight.size(), openRight) == 0) {
            ++depth;
            at += open.size();
        } else if (quote.compare(at, close.size(), close) == 0) {
            // The quote opens with an isolate, and the check ends once that closes: every pop
            // finds one open.
            --depth;
            at += close.size();
            if (depth == 0 && at < quote.size())
                return "the quote's isolate closes before the quote ends";
        } else {
            ++at;
        }
    }
    if (depth != 0)
        return "an isolate is left open";
    return "";
}

} // namespace learner
