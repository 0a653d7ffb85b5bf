#pragma once

#include <QString>
#include <QStringList>

#include <functional>

// The key handling of the sales keypad, apart from its widget: it edits the
// display's text and hands function keys to the screen.
class HomeKeyEntry {
public:
    struct Rules {
        // The five function labels; empty ones match nothing.
        QStringList functionLabels{};
        std::function<void(const QString &label, const QString &text)> onFunctionKey{};
        std::function<void(const QString &label)> onMinusFunctionKey{};
    };

    explicit HomeKeyEntry(Rules rules);

    void press(const QString &label);
    QString text() const { return m_text; }
    void clear() { m_text.clear(); }

private:
    Rules m_rules;
    QString m_text;
};
