// Stand-ins for the boxes and the random source, so tests can see and script them.
#pragma once

#include "boxes.hpp"
#include "exercise.hpp"

#include <QStringList>
#include <QTest>

#include <deque>
#include <vector>

// Records every box in order: messages as they are, errors behind "error: ".
class RecordingDialogs final : public Dialogs
{
public:
    void ShowMessage(const QString &text) override { shown << text; }
    void ShowError(const QString &text) override { shown << QStringLiteral("error: ") + text; }
    QStringList Take() { return std::exchange(shown, {}); }

    QStringList shown;
};

// Hands out the scripted numbers in order and records the range asked for each.
class ScriptedRandom final : public quiborant::RandomSource
{
public:
    explicit ScriptedRandom(std::deque<std::uint32_t> numbers) : m_numbers(std::move(numbers)) {}

    std::uint32_t Below(std::uint32_t range) override
    {
        ranges.push_back(range);
        if (m_numbers.empty()) {
            QTest::qFail("the draw asked for more numbers than were scripted", __FILE__, __LINE__);
            return 0;
        }
        const std::uint32_t next = m_numbers.front();
        m_numbers.pop_front();
        return next;
    }

    std::vector<std::uint32_t> ranges;
    bool Exhausted() const { return m_numbers.empty(); }

private:
    std::deque<std::uint32_t> m_numbers;
};
