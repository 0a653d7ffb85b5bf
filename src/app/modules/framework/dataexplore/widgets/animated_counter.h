#pragma once

#include <QLabel>
#include <QVariantAnimation>

// A whole number that rolls to each new value with an elastic ease-out,
// thousands grouped by ",".
class AnimatedCounter : public QLabel {
    Q_OBJECT
public:
    explicit AnimatedCounter(qint64 value = 0, QWidget *parent = nullptr);

    void setValue(qint64 value);
    qint64 value() const { return m_value; }

    // "1,234,567"; negative numbers keep their sign in front.
    static QString grouped(qint64 value);
    // The roll's length; tests set 0 so a value shows at once.
    static void setRollMs(int ms);
    static int rollMs();

private:
    qint64 m_value;
    QVariantAnimation m_roll;
};
