// Where a window opens on the screen, and the frame a window manager draws around it.
#include "placement.hpp"

#include <QScreen>
#include <QWidget>
#include <QWindow>

#include <algorithm>

QRect PlaceWindow(const QRect &designed, const QMargins &frame, const QRect &available)
{
    const QSize room(available.width() - frame.left() - frame.right(),
                     available.height() - frame.top() - frame.bottom());
    // Shrinking comes before the clamps: with the outer size no larger than the free area, neither
    // clamp's upper bound falls below its lower one, which std::clamp requires.
    const QSize size = designed.size().boundedTo(room);
    const QSize outer = size.grownBy(frame);
    // QRect's right() is left + width - 1, hence the + 1: in an area 1920 wide from 0, an outer
    // width of 816 allows x up to 1104.
    const int x = std::clamp(designed.x(), available.left(), available.right() + 1 - outer.width());
    const int y =
        std::clamp(designed.y(), available.top(), available.bottom() + 1 - outer.height());
    return QRect(QPoint(x, y), size);
}

void PlaceOnScreen(QWidget *window, QPoint designed)
{
    const QScreen *shownOn = window->screen();
    if (!shownOn)
        return;
    const QRect placed = PlaceWindow(QRect(designed, window->size()), ExpectedFrame(window),
                                     shownOn->availableGeometry());
    window->move(placed.topLeft());
    window->resize(placed.size());
}

QMargins FrameOf(const QWidget *window)
{
    // A widget has no window handle until its native window is created.
    return window->windowHandle() ? window->windowHandle()->frameMargins() : QMargins();
}

QMargins ExpectedFrame(const QWidget *window)
{
    const QMargins known = FrameOf(window);
    // Four zero margins count as not yet known; an 800x600 window is then placed as if it took
    // 816x640.
    return known.isNull() ? QMargins(8, 32, 8, 8) : known;
}
