// What a screen reader is told beyond what Qt tells it by itself: the window read as a window,
// and a text spoken where the focus is without moving it.
#include "accessibility.hpp"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QWidget>

namespace {

// Qt 6.4 has no call that makes a screen reader speak. A screen reader speaks a notification
// as it shows, and inside a status bar without naming its role. Neither widget ever shows on
// the screen: Announce tells of the notification showing once its name holds the text.
class StatusLine final : public QWidget
{
    Q_OBJECT

public:
    using QWidget::QWidget;
};

class Announcement final : public QWidget
{
    Q_OBJECT

public:
    using QWidget::QWidget;
};

} // namespace

QWidget *AnnouncementOf(QWidget *form)
{
    auto *line = new StatusLine(form);
    line->setGeometry(0, 0, 0, 0);
    line->hide();
    auto *announcement = new Announcement(line);
    announcement->setGeometry(0, 0, 0, 0);
    announcement->hide();
    return announcement;
}

void Announce(QWidget *announcement, const QString &text)
{
    announcement->setAccessibleName(text);
    QAccessibleEvent shown(announcement, QAccessible::ObjectShow);
    QAccessible::updateAccessibility(&shown);
}

QAccessibleInterface *FormAccessible(const QString &className, QObject *object)
{
    auto *widget = qobject_cast<QWidget *>(object);
    if (!widget)
        return nullptr;
    if (className == QLatin1String("TFm") && widget->isWindow())
        return new QAccessibleWidget(widget, QAccessible::Window);
    if (className == QLatin1String("StatusLine"))
        return new QAccessibleWidget(widget, QAccessible::StatusBar);
    if (className == QLatin1String("Announcement"))
        return new QAccessibleWidget(widget, QAccessible::Notification);
    return nullptr;
}

#include "accessibility.moc"
