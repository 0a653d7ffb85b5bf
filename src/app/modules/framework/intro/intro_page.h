#pragma once

#include "common/clock.h"

#include <QPointer>
#include <QWidget>

#include <array>

class Navigator;
class QLabel;
class QVariantAnimation;

// The start page at "/": the title large, then shrunk with the rest of the
// title and the logo, then the customer display (when one is configured)
// and "/login" in its place.
class IntroPage : public QWidget {
    Q_OBJECT
public:
    static constexpr const char *logoPath = ":/assets/images/logo.svg";

    explicit IntroPage(Navigator *navigator, QWidget *parent = nullptr);
    ~IntroPage() override;

    bool shrunk() const { return m_shrunk; }

    // Before the shrink, after it, and the logo's slide: 3 s, 1.5 s and 1 s;
    // all 0 with QIVPOS_INTRO_PAUSES=0.
    static std::array<qint64, 3> pauses();
    // Whether the configured display id asks for the customer display.
    static bool opensDisplay(const QString &customerDisplayId);

protected:
    void showEvent(QShowEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void start();
    void shrink();
    void slideIn();
    void leave();

    QPointer<Navigator> m_navigator;
    QColor m_background;
    QLabel *m_title;
    QWidget *m_rest;
    QLabel *m_logo;
    QVariantAnimation *m_titleSize;
    QVariantAnimation *m_slide;
    ClockTimer m_step;
    bool m_started = false;
    bool m_shrunk = false;
    bool m_painted = false;
    bool m_leaveWhenPainted = false;
};
