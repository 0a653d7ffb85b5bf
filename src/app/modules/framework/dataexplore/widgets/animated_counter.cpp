/*
 * Shows a grouped whole number and animates changes by running a QVariantAnimation from the shown
 * number to the new one. The target is stored at once, so value() is already final while the label
 * still rolls.
 */
#include "animated_counter.h"

#include <QEasingCurve>

#include <cmath>

namespace {
// Shared by all counters and read when a roll starts.
int s_rollMs = 2000;
} // namespace

AnimatedCounter::AnimatedCounter(qint64 value, QWidget *parent)
    : QLabel(grouped(value), parent)
    , m_value(value)
{
    setAlignment(Qt::AlignCenter);
    m_roll.setEasingCurve(QEasingCurve::OutElastic);
    connect(&m_roll, &QVariantAnimation::valueChanged, this, [this](const QVariant &shown) {
        setText(grouped(qint64(std::llround(shown.toDouble()))));
    });
    // Doubles are exact only up to 2^53, so the end text comes from the stored integer.
    connect(&m_roll, &QVariantAnimation::finished, this, [this] { setText(grouped(m_value)); });
}

void AnimatedCounter::setValue(qint64 value)
{
    if (value == m_value && m_roll.state() != QAbstractAnimation::Running)
        return;
    // Read before stop(), after which the state test would fail and the number would jump.
    const double from = m_roll.state() == QAbstractAnimation::Running
                            ? m_roll.currentValue().toDouble()
                            : double(m_value);
    m_roll.stop();
    m_value = value;
    if (s_rollMs <= 0) {
        setText(grouped(value));
        return;
    }
    m_roll.setDuration(s_rollMs);
    m_roll.setStartValue(from);
    m_roll.setEndValue(double(value));
    m_roll.start();
}

QString AnimatedCounter::grouped(qint64 value)
{
    const bool negative = value < 0;
    // Digits of the magnitude, unsigned so the smallest value has one too.
    QString digits = QString::number(negative ? 0 - quint64(value) : quint64(value));
    // Going from the right keeps the remaining positions valid: "1234567" becomes "1234,567", then
    // "1,234,567".
    for (qsizetype at = digits.size() - 3; at > 0; at -= 3)
        digits.insert(at, QLatin1Char(','));
    return negative ? QLatin1Char('-') + digits : digits;
}

void AnimatedCounter::setRollMs(int ms)
{
    s_rollMs = ms;
}

int AnimatedCounter::rollMs()
{
    return s_rollMs;
}
