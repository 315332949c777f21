// The ring that marks a focused push button, as plain as a focused field's frame.
#include "focusring.hpp"

#include <QImage>
#include <QPainter>
#include <QStyleOptionButton>

#include <algorithm>
#include <cmath>
#include <utility>

namespace {

// What WCAG asks of a focus indicator against the same pixels without the focus.
constexpr double kLeastContrast = 3.0;

// WCAG 2's relative luminance of an sRGB colour.
double Luminance(QRgb colour)
{
    const auto linear = [](int channel) {
        const double value = channel / 255.0;
        return value <= 0.04045 ? value / 12.92 : std::pow((value + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * linear(qRed(colour)) + 0.7152 * linear(qGreen(colour))
           + 0.0722 * linear(qBlue(colour));
}

// Two pixels wide, just inside the button's one-pixel border.
void DrawRing(QPainter &painter, const QRect &button, const QColor &colour)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(colour, 2));
    painter.setBrush(Qt::NoBrush);
    painter.drawRoundedRect(QRectF(button).adjusted(2, 2, -2, -2), 1, 1);
    painter.restore();
}

// The darkest and the lightest luminance of the pixels the ring covers whole, on the button as
// it is drawn without the focus.
std::pair<double, double> UnderTheRing(const QStyle &style, const QStyleOptionButton &option,
                                       const QWidget *widget)
{
    QStyleOptionButton plain = option;
    plain.state &= ~QStyle::State_HasFocus;
    plain.rect = QRect(QPoint(), option.rect.size());
    QImage button(plain.rect.size(), QImage::Format_RGB32);
    button.fill(option.palette.color(QPalette::Window));
    QImage ring(plain.rect.size(), QImage::Format_ARGB32_Premultiplied);
    ring.fill(Qt::transparent);
    {
        QPainter painter(&button);
        style.drawControl(QStyle::CE_PushButtonBevel, &plain, &painter, widget);
        QPainter mask(&ring);
        DrawRing(mask, plain.rect, Qt::black);
    }
    double darkest = 1, lightest = 0;
    for (int y = 0; y < ring.height(); ++y) {
        for (int x = 0; x < ring.width(); ++x) {
            if (qAlpha(ring.pixel(x, y)) != 255)
                continue;
            const double luminance = Luminance(button.pixel(x, y));
            darkest = std::min(darkest, luminance);
            lightest = std::max(lightest, luminance);
        }
    }
    return {darkest, lightest};
}

// How a colour stands out from every luminance between the darkest and the lightest: 1 when it
// lies between them.
double Standing(const QColor &colour, double darkest, double lightest)
{
    const double luminance = Luminance(colour.rgb());
    if (luminance >= lightest)
        return (luminance + 0.05) / (lightest + 0.05);
    if (luminance <= darkest)
        return (darkest + 0.05) / (luminance + 0.05);
    return 1;
}

QColor Mixed(const QColor &from, const QColor &to, int twentieths)
{
    const auto channel = [twentieths](int a, int b) {
        return (a * (20 - twentieths) + b * twentieths + 10) / 20;
    };
    return QColor(channel(from.red(), to.red()), channel(from.green(), to.green()),
                  channel(from.blue(), to.blue()));
}

// The highlight, or of the highlight taken step by step towards black or white, the nearest
// that stands out enough; on a button too shaded for any, the one that stands out most.
QColor RingColour(const QColor &highlight, double darkest, double lightest)
{
    QColor best = highlight;
    double bestStanding = std::min(Standing(highlight, darkest, lightest), kLeastContrast);
    for (int twentieths = 1; twentieths <= 20; ++twentieths) {
        for (const QColor &towards : {QColor(Qt::black), QColor(Qt::white)}) {
            const QColor colour = Mixed(highlight, towards, twentieths);
            const double standing = std::min(Standing(colour, darkest, lightest), kLeastContrast);
            if (standing > bestStanding) {
                best = colour;
                bestStanding = standing;
            }
        }
    }
    return best;
}

} // namespace

FocusRingStyle::FocusRingStyle(QStyle *style) : QProxyStyle(style) {}

void FocusRingStyle::drawControl(ControlElement element, const QStyleOption *option,
                                 QPainter *painter, const QWidget *widget) const
{
    const auto *button = qstyleoption_cast<const QStyleOptionButton *>(option);
    if (element != CE_PushButton || !button || !(button->state & State_HasFocus)) {
        QProxyStyle::drawControl(element, option, painter, widget);
        return;
    }
    // The style's own mark of a focus given by the keyboard goes under the ring whatever gave
    // the focus, so that a focused button always looks the same.
    QStyleOptionButton focused = *button;
    focused.state |= State_KeyboardFocusChange;
    QProxyStyle::drawControl(element, &focused, painter, widget);
    const auto [darkest, lightest] = UnderTheRing(*this, *button, widget);
    DrawRing(*painter, button->rect,
             RingColour(button->palette.color(QPalette::Highlight), darkest, lightest));
}
