// What a screen reader is told beyond what Qt tells it by itself: the window read as a window,
// and a text spoken where the focus is without moving it.
#pragma once

class QAccessibleInterface;
class QObject;
class QString;
class QWidget;

// Makes, inside the window, the notification that Announce speaks through. Neither it nor the
// status line it lies in ever shows on the screen.
QWidget *AnnouncementOf(QWidget *form);

// Has a screen reader speak the text where the focus is, without moving it.
void Announce(QWidget *announcement, const QString &text);

// The accessibility factory for the window's own classes: the window reads as a window to a
// screen reader (a frame), not as a bare pane, which is what Qt makes of a top-level QWidget;
// the announcement as a notification inside a status bar. Installed once for the process.
QAccessibleInterface *FormAccessible(const QString &className, QObject *object);
