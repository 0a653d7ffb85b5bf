#pragma once

#include "app_button.h"

#include "common/clock.h"

#include <QLabel>
#include <QStringList>
#include <QWidget>

#include <chrono>
#include <functional>

class QHBoxLayout;

// A raised button with a text and a shopping-bag icon that wears a red
// count badge while the count is above zero.
class ShoppingCartIconButton : public AppButton {
    Q_OBJECT
public:
    ShoppingCartIconButton(qreal count, qreal width, qreal height, std::function<void()> onPressed,
                           QColor fillColor, const TextStyle &textStyle, const QString &text,
                           QWidget *parent = nullptr);

    void setCount(qreal count);
    // Empty while no badge shows; else the count with at least one decimal.
    QString badgeText() const;
    static QString formatCount(qreal count);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    qreal m_count;
};

struct ButtonSelectSettings {
    QStringList items{};
    QList<qreal> widths{};
    qreal height = 40;
    QString selected{};
    QColor selectedFill{};
    QColor otherFill{};
    QColor selectedLabel{};
    QColor otherLabel{};
    QMargins padding{};
    std::function<void(const QString &)> onChanged{};
};

// A row of mutually exclusive choices; a press marks its item at once.
class ButtonSelect : public QWidget {
    Q_OBJECT
public:
    explicit ButtonSelect(ButtonSelectSettings settings, QWidget *parent = nullptr);

    // The owner's value: marks it only when it differs from the last one given.
    void setSelected(const QString &value);
    QString marked() const { return m_marked; }
    AppButton *button(const QString &item) const;

private:
    void rebuild();

    ButtonSelectSettings m_settings;
    QString m_given;
    QString m_marked;
    QHBoxLayout *m_row;
    QList<AppButton *> m_buttons;
};

struct CountdownSettings {
    QString label{};
    QColor idleColor{};
    QColor countingColor{};
    int seconds = 60;
    qreal fontSize = 14;
    int fontWeight = 700;
    std::function<void(bool)> onChanged{};
    // Answers whether the countdown may start.
    std::function<bool()> onTap{};
};

// A send-code button: the label while idle, the seconds left ("42S") while
// counting, on a one-second tick of the clock.
class CountdownTimerView : public QLabel {
    Q_OBJECT
public:
    explicit CountdownTimerView(CountdownSettings settings, QWidget *parent = nullptr);

    bool isCounting() const { return m_counting; }
    int secondsLeft() const { return m_left; }

protected:
    void mousePressEvent(QMouseEvent *event) override;

private:
    void start();
    void tick();
    void redraw();

    CountdownSettings m_settings;
    bool m_counting = false;
    int m_left = 0;
    ClockTimer m_timer;
};

// The clock, or the time elapsed since offset (a time of day), ticking
// every second on the clock; empty until the first tick.
class CurrentTimeWidget : public QLabel {
    Q_OBJECT
public:
    CurrentTimeWidget(const TextStyle &style, bool elapsed, std::chrono::milliseconds offset,
                      QWidget *parent = nullptr);

private:
    void tick();

    bool m_elapsed;
    std::chrono::milliseconds m_offset;
    ClockTimer m_timer;
};
