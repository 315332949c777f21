// The window icon of every window of the program.
#include "windowicon.hpp"

#include "window_icon_pixels.hpp"

#include <QGuiApplication>
#include <QIcon>
#include <QImage>
#include <QPixmap>

// Wraps each compiled-in pixel array in a QImage without copying it, then adds it as a pixmap to
// one icon. QPixmap needs the application object to exist first.
void SetWindowIcon()
{
    QIcon icon;
    for (const IconPixels &picture : kWindowIcon) {
        const QImage image(reinterpret_cast<const uchar *>(picture.pixels), picture.size,
                           picture.size, QImage::Format_ARGB32_Premultiplied);
        icon.addPixmap(QPixmap::fromImage(image));
    }
    QGuiApplication::setWindowIcon(icon);
}
