// Which controls a learner sees, by part of the window: the window tests and the randomized
// learner both build each stage's visible set from these.
#pragma once

#include <QStringList>

// Controls that show whatever the stage: the introduction, "Quitter", the calculators and the
// (empty until the first draw) number labels.
inline const QStringList kAlwaysShown = {
    "Label11", "Label13", "Button2", "sos",       "Label12", "Label10", "Button3",
    "Edit9",   "Edit10",  "Edit11",  "GroupBox1", "Label14", "Label15", "Button4",
    "Edit12",  "Edit13",  "Edit14",  "Numer1",    "Denom1",  "Numer2",  "Denom2"};
// The drawn fractions and the product answer, from the first draw on.
inline const QStringList kExerciseRow = {"Label1", "Label2", "Label5", "Label6",
                                         "sign1",  "Edit1",  "Edit2"};
// The simplified answer, once the learner is asked for it.
inline const QStringList kSimplifiedRow = {"sign2", "Edit3", "Label3", "Edit4"};

// The stages of an exercise.
enum class Stage { Start, Product, Choice, Simplification, Ended };

// The controls a learner sees at a stage, sorted; an exercise that ended after the simplified
// answer keeps that row shown.
inline QStringList ShownAt(Stage stage, bool simplifiedRowShown = false)
{
    QStringList shown = kAlwaysShown;
    switch (stage) {
    case Stage::Start:
        shown << "Button1";
        break;
    case Stage::Product:
        shown << kExerciseRow << "valid";
        break;
    case Stage::Choice:
        shown << kExerciseRow << "more"
              << "nomore";
        break;
    case Stage::Simplification:
        shown << kExerciseRow << kSimplifiedRow << "valid";
        break;
    case Stage::Ended:
        shown << kExerciseRow << "Button1";
        if (simplifiedRowShown)
            shown << kSimplifiedRow;
        break;
    }
    shown.sort();
    return shown;
}
