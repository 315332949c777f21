// Where a window opens on the screen, and the frame a window manager draws around it.
#pragma once

#include <QMargins>
#include <QPoint>
#include <QRect>

class QWidget;

// Where a window goes, given its frame and the screen's free area: at its designed position
// (that of its frame) when all of it fits; otherwise moved as little as needed and, only if it
// is still too big, shrunk. Returns the frame's position and the size inside the frame.
QRect PlaceWindow(const QRect &designed, const QMargins &frame, const QRect &available);

// Moves the window, at its present size, to where PlaceWindow puts it on its screen when
// designed at the given position; a window with no screen stays where it is.
void PlaceOnScreen(QWidget *window, QPoint designed);

// The frame a window manager adds, once known: nothing before the window is mapped.
QMargins FrameOf(const QWidget *window);

// A window's frame: as the window manager drew it once the window is mapped, and before that
// a frame as large as most window managers draw.
QMargins ExpectedFrame(const QWidget *window);
