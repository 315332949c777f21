// The ring that marks a focused push button, as plain as a focused field's frame.
#pragma once

#include <QProxyStyle>

// The application's style, with a ring two pixels wide just inside the border of a push button
// that has the focus, however the focus came there: Enter presses that button, so the learner
// sees which one before pressing it. The ring is the palette's highlight where the highlight
// stands out 3:1 from every pixel it covers on the button without focus; otherwise the highlight
// is taken lighter or darker until it does. Takes ownership of the style it wraps.
class FocusRingStyle final : public QProxyStyle
{
public:
    explicit FocusRingStyle(QStyle *style);

    void drawControl(ControlElement element, const QStyleOption *option, QPainter *painter,
                     const QWidget *widget = nullptr) const override;
};
