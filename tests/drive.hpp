// Driving the window as a learner does, shared by the tests that play it.
#pragma once

#include <QLineEdit>
#include <QRadioButton>
#include <QTest>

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
