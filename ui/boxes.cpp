// The message box and the error box as the learner sees them, and the application title.
#include "boxes.hpp"

#include "placement.hpp"

#include <QFileInfo>
#include <QGuiApplication>
#include <QLabel>
#include <QLayout>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QScreen>

#include <utility>

namespace {

// The largest text a box shows as a label, wrapped at word boundaries: wider words or a taller
// text go into a scrolling view that wraps anywhere.
bool FitsInLabel(const QFontMetrics &metrics, const QString &text, const QRect &area)
{
    // QMessageBox wraps its text at half the screen's width (500 pixels at most), and lets a
    // word that cannot be wrapped widen the box to about the screen's width less 480 pixels.
    const int wrapWidth = qMin(area.width() / 2, 500);
    const int widest = area.width() <= 1024 ? area.width() - 120 : qMin(area.width() - 600, 880);
    const QRect needed = metrics.boundingRect(QRect(0, 0, wrapWidth, QWIDGETSIZE_MAX),
                                              Qt::TextWordWrap | Qt::TextExpandTabs, text);
    return needed.width() <= widest && needed.height() <= area.height() / 2;
}

class Box final : public QMessageBox
{
public:
    using QMessageBox::QMessageBox;

protected:
    // QMessageBox sets its own size as it is shown: the box is fitted and centred from that
    // size, before it is mapped.
    void showEvent(QShowEvent *event) override
    {
        QMessageBox::showEvent(event);
        const QScreen *shownOn = screen();
        if (!shownOn)
            return;
        const QRect area = shownOn->availableGeometry();
        // A window manager's frame is known only once the box is mapped: room is left for one.
        const QMargins known = FrameOf(this);
        const QMargins frame = ExpectedFrame(this);
        const QSize room(area.width() - frame.left() - frame.right(),
                         area.height() - frame.top() - frame.bottom());
        if (width() > room.width() || height() > room.height())
            setFixedSize(size().boundedTo(room));
        // The position of a window is that of its frame.
        const QSize outer(width() + known.left() + known.right(),
                          height() + known.top() + known.bottom());
        move(area.center() - QPoint(outer.width() / 2, outer.height() / 2));
    }
};

} // namespace

MessageBoxes::MessageBoxes(QWidget *parent, QString title)
    : m_parent(parent), m_title(std::move(title))
{}

void MessageBoxes::ShowMessage(const QString &text)
{
    MakeBox(m_parent, m_title, BoxKind::Message, text)->exec();
}

void MessageBoxes::ShowError(const QString &text)
{
    MakeBox(m_parent, m_title, BoxKind::Error, text)->exec();
}

std::unique_ptr<QMessageBox> MakeBox(QWidget *parent, const QString &title, BoxKind kind,
                                     const QString &text)
{
    auto box =
        std::make_unique<Box>(kind == BoxKind::Error ? QMessageBox::Critical : QMessageBox::NoIcon,
                              title, QString(), QMessageBox::Ok, parent);
    box->setTextFormat(Qt::PlainText);
    box->setText(text);
    box->setDefaultButton(QMessageBox::Ok);
    box->setEscapeButton(QMessageBox::Ok);
    box->setWindowModality(Qt::ApplicationModal);

    auto *label = box->findChild<QLabel *>(QStringLiteral("qt_msgbox_label"));
    const QScreen *screen = parent ? parent->screen() : QGuiApplication::primaryScreen();
    if (label && screen && !FitsInLabel(label->fontMetrics(), text, screen->availableGeometry())) {
        const QRect area = screen->availableGeometry();
        auto *view = new QPlainTextEdit(box.get());
        view->setObjectName(QStringLiteral("quiborant_msgbox_text"));
        view->setPlainText(text);
        view->setReadOnly(true);
        view->setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
        view->setAccessibleName(QStringLiteral("Texte du message"));
        // The box is shown at this size unless the screen is smaller; it then shrinks to fit
        // and the text scrolls.
        view->setMinimumSize(qMin(area.width() / 2, 500), qMin(area.height() / 2, 400));
        // The label's layout item comes back to us, ours to delete.
        delete box->layout()->replaceWidget(label, view);
        label->hide();
    }
    return box;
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
