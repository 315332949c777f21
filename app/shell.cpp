// The message box, the error box, reading a field, and the guard that reports a handler's error.
#include "shell.hpp"

#include "errors.hpp"
#include "numbers.hpp"

#include <QFileInfo>
#include <QGuiApplication>
#include <QLineEdit>
#include <QMessageBox>
#include <QScreen>

#include <stdexcept>

MessageBoxes::MessageBoxes(QWidget *parent, QString title)
    : m_parent(parent), m_title(std::move(title))
{}

void MessageBoxes::ShowMessage(const QString &text)
{
    Show(QMessageBox::NoIcon, text);
}

void MessageBoxes::ShowError(const QString &text)
{
    Show(QMessageBox::Critical, text);
}

void MessageBoxes::Show(int icon, const QString &text)
{
    QMessageBox box(static_cast<QMessageBox::Icon>(icon), m_title, text, QMessageBox::Ok, m_parent);
    box.setDefaultButton(QMessageBox::Ok);
    box.setEscapeButton(QMessageBox::Ok);
    box.setWindowModality(Qt::ApplicationModal);
    // Centred on the screen rather than over the window; moving it first keeps Qt from
    // placing it again when it is shown.
    box.adjustSize();
    const QScreen *screen = m_parent ? m_parent->screen() : QGuiApplication::primaryScreen();
    if (screen)
        box.move(screen->availableGeometry().center() - box.rect().center());
    box.exec();
}

QString ApplicationTitle(const QString &executablePath)
{
    QString name = QFileInfo(executablePath).fileName();
    const qsizetype dot = name.indexOf(QLatin1Char('.'));
    if (dot >= 0)
        name.truncate(dot);
    if (name.size() > 1)
        name = name.left(1) + name.mid(1).toLower();
    return name;
}

QString ErrorBoxText(const QString &message)
{
    if (!message.isEmpty() && message.back() > QLatin1Char('.'))
        return message + QLatin1Char('.');
    return message;
}

std::int32_t ReadInt(const QLineEdit *field)
{
    return ReadInt(field->text().toStdString());
}

void ReportError(Dialogs &dialogs, std::exception_ptr error) noexcept
{
    QString message;
    try {
        std::rethrow_exception(error);
    } catch (const Exception &e) {
        message = QString::fromUtf8(e.Message());
    } catch (const std::exception &e) {
        message = QString::fromUtf8(e.what());
    } catch (...) {
        message = QStringLiteral("Unknown error");
    }
    try {
        dialogs.ShowError(ErrorBoxText(message));
    } catch (...) {
        // Nothing is left to report with: the program goes on rather than ending here.
    }
}
