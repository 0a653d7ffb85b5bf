/*
 * Derives the percent text from the progress and advances that progress step by step.
 */
#include "initial_state.h"

#include "utils/number_extensions.h"

InitialState::InitialState(QObject *parent)
    : QObject(parent)
{
    m_percentText.setBinding([this] {
        return NumberRounding::toPrecisionStr(m_progress.value() * 100) + QStringLiteral("%");
    });
}

void InitialState::updateProcess(double step, bool complete)
{
    if (complete) {
        m_progress = 1.0;
        return;
    }
    const double next = m_progress.value() + step;
    // A step that would reach 0.99 is dropped, not capped: 0.97 plus 0.05 stays 0.97.
    if (NumberCompare::lessThan(next, 0.99))
        m_progress = next;
}
