// Plays whole exercises on a window that shows its real message boxes, as a learner at the
// keyboard and mouse would, closing every box with its "OK" button.
#pragma once

#include "drive.hpp"
#include "jouer.hpp"

#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>

#include <numeric>

class ExercisePlayer
{
public:
    explicit ExercisePlayer(TFm &form) : m_form(form)
    {
        // Runs whenever a box's own event loop is idle: presses the box's "OK".
        m_closer.setInterval(0);
        QObject::connect(&m_closer, &QTimer::timeout, &m_closer, [this] {
            if (auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget())) {
                ++boxesClosed;
                box->button(QMessageBox::Ok)->click();
            }
        });
        m_closer.start();
        Type(m_form.Edit9, QStringLiteral("7"));
        Type(m_form.Edit10, QStringLiteral("-6"));
        Type(m_form.Edit12, QStringLiteral("22"));
        Type(m_form.Edit13, QStringLiteral("7"));
    }

    // One exercise from "Nouveau calcul" to its end, with a wrong product and an unreadable
    // field on the way, and both calculators; round picks the path. False if it did not end.
    bool PlayOne(int round)
    {
        Click(m_form.Button1);
        const int n1 = m_form.Numer1->text().toInt(), d1 = m_form.Denom1->text().toInt();
        const int n2 = m_form.Numer2->text().toInt(), d2 = m_form.Denom2->text().toInt();
        const int g = std::gcd(n1 * n2, d1 * d2);
        const int num = n1 * n2 / g, den = d1 * d2 / g;
        const int factor = 1 + round % 3; // 1: the product is already reduced

        Type(m_form.Edit1, QString::number(num * factor));
        Type(m_form.Edit2, QString::number(den * factor + 1));
        Click(m_form.valid); // "Non, calcul à revoir."
        Type(m_form.Edit2, QStringLiteral("z"));
        Click(m_form.valid); // the error box
        Type(m_form.Edit2, QString::number(den * factor));
        Click(m_form.valid); // "Bonne réponse !"
        Click(round % 2 ? m_form.more : m_form.nomore);
        if (m_form.Edit3->isVisible()) {
            Type(m_form.Edit3, QString::number(num));
            Type(m_form.Edit4, QString::number(den));
            Click(m_form.valid);
        }

        // The calculators' operands stay as typed at the start (what a learner types keeps
        // growing the fields' undo history, as in any editor); their results are computed again.
        Click(m_form.Button3);
        Click(m_form.Button4);
        return m_form.Button1->isVisible() && !m_form.valid->isVisible()
               && m_form.Edit11->text() == QLatin1String("-42") && !m_form.Edit14->text().isEmpty();
    }

    int boxesClosed = 0;

private:
    static void Click(QWidget *control) { ClickAsALearner(control); }

    static void Type(QLineEdit *field, const QString &text)
    {
        ClickAsALearner(field);
        ReplaceAsALearner(field, text);
    }

    TFm &m_form;
    QTimer m_closer;
};
