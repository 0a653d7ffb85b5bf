/*
 * Turns key labels into edits of a text it does not store: press() reads it through m_text and
 * writes an accepted edit back through m_setText. check() then reads the text again, sets or
 * clears m_error and reports the number. That error stays until the next check and holds back a
 * later "ok". The action labels take a path of their own that skips check().
 */
#include "digit_key_entry.h"

#include "utils/text_tables.h"
#include "utils/strict_number.h"

#include <QLocale>

DigitKeyEntry::DigitKeyEntry(Rules rules, std::function<QString()> text,
                             std::function<void(QString)> setText)
    : m_rules(std::move(rules))
    , m_text(std::move(text))
    , m_setText(std::move(setText))
{
}

QString DigitKeyEntry::limitText(double limit)
{
    QString text = QString::number(limit, 'g', QLocale::FloatingPointShortest);
    // 100 becomes "100.0", while 0.5 stays "0.5"; a text with an exponent is left alone, as a
    // suffix would spoil it.
    if (!text.contains(QLatin1Char('.')) && !text.contains(QLatin1Char('e')))
        text += QStringLiteral(".0");
    return text;
}

void DigitKeyEntry::press(const QString &label)
{
    QString text = m_text();
    if (!label.isEmpty() && (label == m_rules.extend2 || label == m_rules.extend3)) {
        // A lone minus is no amount: the action button only clears it and the callback is not
        // called.
        if (text == QLatin1String("-")) {
            m_setText({});
            return;
        }
        if (!m_rules.onExtendClick)
            return;
        // Only the button that reads "ok" is held back by an error; the other action goes through
        // with a text outside the limits.
        if (label == Texts::lookup(QStringLiteral("ok")) && !m_error.isEmpty()) {
            if (m_rules.toast)
                m_rules.toast(m_error);
            return;
        }
        m_rules.onExtendClick(label, text);
        m_setText({});
        return;
    }
    if (label == QLatin1String("C")) {
        text.chop(1);
    } else if (label == QLatin1String("AC")) {
        text.clear();
    } else if (label == QLatin1String("-")) {
        if (!m_rules.navigateEnabled)
            return;
        if (text.isEmpty())
            text = QStringLiteral("-");
        else if (text.startsWith(QLatin1Char('-')))
            text.remove(0, 1);
        else
            text.prepend(QLatin1Char('-'));
    } else if (label == QLatin1String(".")) {
        if (!text.contains(QLatin1Char('.')))
            text += QLatin1Char('.');
    } else {
        // The first digit replaces a preset text: on "12.00", 5 gives "5" and the next 5 gives
        // "55". The other keys edit the preset and leave the flag set.
        if (m_rules.firstPressClear) {
            text.clear();
            m_rules.firstPressClear = false;
        }
        // With two places, "12.34" has its point at 2 and 5 - 2 - 1 = 2 digits after it, so a
        // further digit is dropped without a check or a report.
        const qsizetype point = text.indexOf(QLatin1Char('.'));
        if (m_rules.decimalPlaces && point >= 0 &&
            text.size() - point - 1 >= *m_rules.decimalPlaces)
            return;
        text += label;
    }
    m_setText(text);
    check();
}

void DigitKeyEntry::pickQuick(const QString &value)
{
    if (!m_rules.extendNumberList.contains(value))
        return;
    // Written first, because check() reads the value back through m_text.
    m_setText(value);
    check();
    if (m_rules.extendNumberClick)
        m_rules.extendNumberClick(value);
}

void DigitKeyEntry::check()
{
    const QString text = m_text();
    const std::optional<Decimal> typed = StrictNumber::readTyped(text, true);
    const bool isNumber = typed.has_value();
    const double number = typed ? typed->toDouble() : 0.0;
    m_error.clear();
    // A value equal to a limit passes. Text that does not read as a number gets no error, so an
    // emptied field clears the message.
    if (isNumber && m_rules.maxValue && number > *m_rules.maxValue)
        m_error = Texts::lookupPositional(QStringLiteral("input_number_max_limit"),
                                          {limitText(*m_rules.maxValue)});
    if (isNumber && m_rules.minValue && number < *m_rules.minValue)
        m_error = Texts::lookupPositional(QStringLiteral("input_number_min_limit"),
                                          {limitText(*m_rules.minValue)});
    if (!m_rules.onValueChanged)
        return;
    // Text that is no number is reported only on request, as nullopt; otherwise the listener hears
    // nothing and keeps its last number.
    if (isNumber)
        m_rules.onValueChanged(number);
    else if (m_rules.nullValueListening)
        m_rules.onValueChanged(std::nullopt);
}
