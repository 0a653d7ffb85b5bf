#include "home_key_entry.h"

HomeKeyEntry::HomeKeyEntry(Rules rules)
    : m_rules(std::move(rules))
{
    m_rules.functionLabels.removeAll(QString());
}

void HomeKeyEntry::press(const QString &label)
{
    if (m_rules.functionLabels.contains(label)) {
        // Emptied before the hand-over: the screen may rebuild the keypad.
        const QString text = m_text;
        m_text.clear();
        if (text == QLatin1String("-")) {
            if (m_rules.onMinusFunctionKey)
                m_rules.onMinusFunctionKey(label);
        } else if (m_rules.onFunctionKey) {
            m_rules.onFunctionKey(label, text);
        }
        return;
    }
    if (label == QLatin1String("C")) {
        m_text.chop(1);
    } else if (label == QLatin1String("AC")) {
        m_text.clear();
    } else if (label == QLatin1String("-")) {
        if (m_text.isEmpty())
            m_text = QStringLiteral("-");
        else if (m_text.startsWith(QLatin1Char('-')))
            m_text.remove(0, 1);
        else
            m_text.prepend(QLatin1Char('-'));
    } else if (label == QLatin1String(".")) {
        if (!m_text.contains(QLatin1Char('.')))
            m_text += QLatin1Char('.');
    } else {
        m_text += label;
    }
}
