// The message box and the error box as the learner sees them, and the application title.
#pragma once

#include <QString>

#include <memory>

class QMessageBox;
class QWidget;

// How the window speaks to the learner: both boxes are modal and return once closed.
class Dialogs
{
public:
    virtual ~Dialogs() = default;
    virtual void ShowMessage(const QString &text) = 0;
    virtual void ShowError(const QString &text) = 0;
};

// The real boxes: captioned with the application title, centred on the screen, one "OK"
// button that both Enter and Esc press; the error box carries the error icon.
class MessageBoxes final : public Dialogs
{
public:
    explicit MessageBoxes(QWidget *parent, QString title);
    void ShowMessage(const QString &text) override;
    void ShowError(const QString &text) override;

private:
    QWidget *m_parent;
    QString m_title;
};

enum class BoxKind { Message, Error };

// A box as the learner sees it, made but not shown: the text is shown as given, as plain text,
// never markup; a text too long for the screen scrolls inside the box. Once shown, the box fits
// the screen's free area and is centred on it.
std::unique_ptr<QMessageBox> MakeBox(QWidget *parent, const QString &title, BoxKind kind,
                                     const QString &text);

// The executable's file name without its folder, cut at its first ".", every character after
// the first in lower case: "/opt/QUIBORANT.EXE" gives "Quiborant".
QString ApplicationTitle(const QString &executablePath);
