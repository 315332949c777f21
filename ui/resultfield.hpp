// A calculator's result field, which never hides part of its number without a sign.
#pragma once

#include "window.hpp"

#include <QLineEdit>

// Read-only and out of the tab order. A result too long for the field is drawn smaller, down
// to a smallest readable size; past that, its start shows with an ellipsis at the field's end,
// and the whole number is in the tooltip, in what a screen reader reads, and in a selection.
class ResultField final : public QLineEdit
{
public:
    ResultField(QWidget *parent, int pixelSize);

    // Whether part of the result is out of sight.
    bool IsCut() const { return m_cut; }

    static constexpr int kSmallestPixelSize = quiborant::kSmallestResultPixels;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void Fit();
    int Room() const;
    int m_pixelSize;
    bool m_cut = false;
};
