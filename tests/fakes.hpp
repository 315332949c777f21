// A stand-in for the boxes, so tests can see them; the draw is scripted by ScriptedRandom.
#pragma once

#include "boxes.hpp"
#include "exercise.hpp"

#include <QStringList>
#include <QTest>

// Records every box in order: messages as they are, errors behind "error: ". A scripted draw
// that runs out of numbers ends in the error box: the test fails there.
class RecordingDialogs final : public Dialogs
{
public:
    void ShowMessage(const QString &text) override { shown << text; }
    void ShowError(const QString &text) override
    {
        shown << QStringLiteral("error: ") + text;
        if (text.startsWith(QLatin1String(quiborant::ScriptedRandom::kExhausted)))
            QTest::qFail(quiborant::ScriptedRandom::kExhausted, __FILE__, __LINE__);
    }
    QStringList Take() { return std::exchange(shown, {}); }

    QStringList shown;
};
