#pragma once

#include <QPointer>
#include <QWidget>

class AppButton;
class InitialController;
class QLabel;

// The progress circle of the initial load, with its percent inside.
class ProgressCircle : public QWidget {
    Q_OBJECT
public:
    explicit ProgressCircle(QWidget *parent = nullptr);
    void setProgress(double progress, const QString &text);
    double progress() const { return m_progress; }
    QString text() const { return m_text; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    double m_progress = 0;
    QString m_text;
};

// "/initial": the circle, the message and, after a failure, "back" and "retry".
class InitialPage : public QWidget {
    Q_OBJECT
public:
    explicit InitialPage(InitialController *controller, QWidget *parent = nullptr);

    ProgressCircle *circle() const { return m_circle; }
    QLabel *message() const { return m_message; }
    AppButton *backButton() const { return m_back; }
    AppButton *retryButton() const { return m_retry; }

private:
    void follow();

    QPointer<InitialController> m_controller;
    ProgressCircle *m_circle;
    QLabel *m_message;
    QWidget *m_buttons;
    AppButton *m_back;
    AppButton *m_retry;
};
