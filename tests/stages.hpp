// Which controls a learner sees, by part of the window: the window tests and the randomized
// learner both build each stage's visible set from the lists of learner_model.hpp, which the web
// page's learner shares.
#pragma once

#include "learner_model.hpp"

#include <QStringList>

// A list of names as Qt strings.
inline QStringList QtList(const std::vector<std::string> &names)
{
    QStringList list;
    list.reserve(static_cast<qsizetype>(names.size()));
    for (const std::string &name : names)
        list << QString::fromStdString(name);
    return list;
}

// The controls a learner sees at a stage, sorted; an exercise that ended after the simplified
// answer keeps that row shown.
inline QStringList ShownAt(Stage stage, bool simplifiedRowShown = false)
{
    return QtList(learner::ShownAt(stage, simplifiedRowShown));
}
