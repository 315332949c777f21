// A calculator's result field, which never hides part of its number without a sign.
#include "resultfield.hpp"

#include <QFontMetrics>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionFrame>

namespace {

// QLineEdit keeps this much room on each side of its text, and one pixel for the cursor.
constexpr int kTextMargin = 2;

const QString kEllipsis = QStringLiteral("\u2026");

} // namespace

ResultField::ResultField(QWidget *parent, int pixelSize) : QLineEdit(parent), m_pixelSize(pixelSize)
{
    setReadOnly(true);
    setFocusPolicy(Qt::ClickFocus);
    connect(this, &QLineEdit::textChanged, this, &ResultField::Fit);
}

int ResultField::Room() const
{
    QStyleOptionFrame option;
    initStyleOption(&option);
    const QRect contents = style()->subElementRect(QStyle::SE_LineEditContents, &option, this);
    return contents.marginsRemoved(textMargins()).width() - 2 * kTextMargin - 1;
}

void ResultField::Fit()
{
    // The room does not change with the font: the frame and margins are the field's own.
    const int room = Room();
    QFont shown = font();
    int width = 0;
    for (int size = m_pixelSize;; --size) {
        shown.setPixelSize(size);
        width = QFontMetrics(shown).horizontalAdvance(text());
        if (size == kSmallestPixelSize || width <= room)
            break;
    }
    setFont(shown);
    m_cut = width > room;
    setToolTip(m_cut ? text() : QString());
    // The result reads from its first digit.
    setCursorPosition(0);
    update();
}

void ResultField::paintEvent(QPaintEvent *event)
{
    QLineEdit::paintEvent(event);
    // While the learner is in the field, moving through the result, it scrolls as any field.
    if (!m_cut || hasFocus())
        return;
    QStyleOptionFrame option;
    initStyleOption(&option);
    const QRect contents = style()->subElementRect(QStyle::SE_LineEditContents, &option, this);
    // The ellipsis follows the last character that shows whole; nothing of the next one shows.
    const QFontMetrics metrics(font());
    const int room = Room() - metrics.horizontalAdvance(kEllipsis);
    qsizetype whole = 0;
    while (whole < text().size() && metrics.horizontalAdvance(text().left(whole + 1)) <= room)
        ++whole;
    const int from = contents.left() + kTextMargin + metrics.horizontalAdvance(text().left(whole));
    const QRect mark(from, contents.top(), contents.right() - from + 1, contents.height());
    QPainter painter(this);
    painter.fillRect(mark, palette().brush(QPalette::Base));
    painter.setPen(palette().color(QPalette::Text));
    painter.setFont(font());
    painter.drawText(mark, Qt::AlignLeft | Qt::AlignVCenter, kEllipsis);
}
