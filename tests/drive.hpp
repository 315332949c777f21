// Driving the window as a learner does, shared by the tests that play it.
#pragma once

#include "fakes.hpp"
#include "jouer.hpp"

#include <QApplication>
#include <QLineEdit>
#include <QRadioButton>
#include <QTest>

#include <memory>

// The window shown and active, as a learner finds it, its boxes going to the dialogs given and
// every exercise drawn as 2/3 x 5/7.
inline std::unique_ptr<TFm> OpenWindow(Dialogs &dialogs)
{
    auto random = std::make_unique<quiborant::ScriptedRandom>(
        std::vector<std::uint32_t>{1, 5, 1, 4, 1, 5, 1, 4, 1, 5, 1, 4});
    auto form = std::make_unique<TFm>(&dialogs, std::move(random));
    form->show();
    QApplication::setActiveWindow(form.get());
    if (!QTest::qWaitForWindowActive(form.get()))
        QTest::qFail("the window did not become active", __FILE__, __LINE__);
    return form;
}

// Clicks a control where a learner would: a radio button on its round indicator, anything else
// in its middle.
inline void ClickAsALearner(QWidget *control)
{
    const QPoint at = qobject_cast<QRadioButton *>(control) ? QPoint(6, control->height() / 2)
                                                            : control->rect().center();
    QTest::mouseClick(control, Qt::LeftButton, Qt::NoModifier, at);
}

// Replaces a field's text the way a learner does: select all, erase, then type.
inline void ReplaceAsALearner(QLineEdit *field, const QString &text)
{
    QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(field, Qt::Key_Backspace);
    QTest::keyClicks(field, text);
}
