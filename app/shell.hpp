// The message box, the error box, reading a field, and the guard that reports a handler's error.
#pragma once

#include <QMargins>
#include <QString>

#include <cstdint>
#include <exception>
#include <memory>
#include <utility>

class QLineEdit;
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

// A window's frame: as the window manager drew it once the window is mapped, and before that
// a frame as large as most window managers draw.
QMargins ExpectedFrame(const QWidget *window);

enum class BoxKind { Message, Error };

// A box as the learner sees it, made but not shown: the text is plain text, never markup; in an
// error, the field text it quotes is isolated from the sentence, so that right-to-left text
// cannot reorder it; a text too long for the screen scrolls inside the box. Once shown, the box
// fits the screen's free area and is centred on it.
std::unique_ptr<QMessageBox> MakeBox(QWidget *parent, const QString &title, BoxKind kind,
                                     const QString &text);

// An error box's text with the field text of a conversion error between Unicode isolates
// (U+2068 ... U+2069); any other text unchanged.
QString IsolateFieldText(const QString &errorText);

// The executable's file name without its folder, cut at its first ".", every character after
// the first in lower case: "/opt/QUIBORANT.EXE" gives "Quiborant".
QString ApplicationTitle(const QString &executablePath);

// An error's message as the error box shows it: a "." is added when the last character sorts
// after ".".
QString ErrorBoxText(const QString &message);

// The field's current text as a 32-bit integer, or EConvertError naming that text.
std::int32_t ReadInt(const QLineEdit *field);

// Shows the error box for the exception in flight; called only from Guarded.
void ReportError(Dialogs &dialogs, std::exception_ptr error) noexcept;

// Runs a handler to completion; an error it raises ends it there and is shown in the error
// box, and the program goes on. Nothing is ever thrown back into the event loop.
template <typename Handler>
void Guarded(Dialogs &dialogs, Handler &&handler) noexcept
{
    try {
        std::forward<Handler>(handler)();
    } catch (...) {
        ReportError(dialogs, std::current_exception());
    }
}
