#pragma once

#include <QDateTime>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>

class QLabel;
class QLineEdit;
class QAbstractButton;

struct AppDateFieldSettings {
    std::optional<QDateTime> value{};
    bool withTime = false;
    bool showCalendarIcon = false;
    // Takes the width its row leaves; width is then unused.
    bool expand = false;
    // Unset: 120 w.
    std::optional<qreal> width{};
    // Unset: 40 on a phone layout, 48 h otherwise.
    std::optional<qreal> height{};
    std::function<void(const QDateTime &)> onChanged{};
};

// A box showing a date (or a date and time) that opens the pickers on a tap.
// It shows what its owner last set, never the pick by itself.
class AppDateField : public QWidget {
    Q_OBJECT
public:
    static const QDate firstDay;
    static const QDate lastDay;

    explicit AppDateField(AppDateFieldSettings settings, QWidget *parent = nullptr);

    void setValue(std::optional<QDateTime> value);
    QString text() const;
    QAbstractButton *calendarButton() const { return m_calendar; }

    // The day picker, then with withTime the time picker from 00:00; nothing
    // when either is dismissed. A day alone is that day at 00:00 local time.
    static QCoro::Task<std::optional<QDateTime>> pick(std::optional<QDateTime> initial, bool withTime);

protected:
    void mousePressEvent(QMouseEvent *event) override;

private:
    QCoro::Task<> openDatePicker();

    AppDateFieldSettings m_settings;
    QLabel *m_box;
    QAbstractButton *m_calendar = nullptr;
};

struct NumberChangeFieldSettings {
    QString value{};
    qreal height = 40;
    qreal fieldWidth = 60;
    qreal buttonWidth = 40;
    std::function<void(double)> onChanged{};
};

// A number box between a minus and a plus button: steps by one or takes
// typed digits.
class NumberChangeField : public QWidget {
    Q_OBJECT
public:
    static constexpr int maxLength = 15;

    explicit NumberChangeField(NumberChangeFieldSettings settings, QWidget *parent = nullptr);

    // The screen's value, shown as it stands.
    void setValue(const QString &value);
    QLineEdit *box() const { return m_box; }
    QAbstractButton *minusButton() const { return m_minus; }
    QAbstractButton *plusButton() const { return m_plus; }

private:
    void step(int by);
    void typed(const QString &text);

    NumberChangeFieldSettings m_settings;
    QLineEdit *m_box;
    QAbstractButton *m_minus;
    QAbstractButton *m_plus;
};
