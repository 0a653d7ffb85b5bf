#pragma once

#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

// The key handling of DigitKeyboard, apart from its widget: it edits a text
// through the two accessors, checks the limits after every key and reports
// through the callbacks.
class DigitKeyEntry {
public:
    struct Rules {
        std::optional<double> minValue{};
        std::optional<double> maxValue{};
        std::optional<int> decimalPlaces{};
        bool firstPressClear = false;
        bool navigateEnabled = true;
        bool nullValueListening = false;
        QString extend2{};
        QString extend3{};
        QStringList extendNumberList{};
        std::function<void(const QString &)> extendNumberClick{};
        std::function<void(const QString &label, const QString &text)> onExtendClick{};
        std::function<void(std::optional<double>)> onValueChanged{};
        // Where a refused "ok" shows its message.
        std::function<void(const QString &)> toast{};
    };

    DigitKeyEntry(Rules rules, std::function<QString()> text, std::function<void(QString)> setText);

    // A key of the pad, or an action button, by its label.
    void press(const QString &label);
    // A quick value.
    void pickQuick(const QString &value);

    QString error() const { return m_error; }
    bool firstPressClearPending() const { return m_rules.firstPressClear; }
    const Rules &rules() const { return m_rules; }

    // The limit as the shortest text that reads back the same, whole
    // numbers with ".0".
    static QString limitText(double limit);

private:
    void check();

    Rules m_rules;
    std::function<QString()> m_text;
    std::function<void(QString)> m_setText;
    QString m_error;
};
