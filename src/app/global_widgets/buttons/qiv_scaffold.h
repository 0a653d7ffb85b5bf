#pragma once

#include <QColor>
#include <QPointer>
#include <QWidget>

#include <functional>

class QVBoxLayout;

struct QivScaffoldSettings {
    QWidget *appBar = nullptr;
    QColor backgroundColor = Qt::white;
    // True: the body gives up the height of an on-screen keyboard strip.
    bool resizeToAvoidBottomInset = false;
    // Presses in the body restart the idle auto-lock.
    bool updateTimer = true;
};

// The page frame of a screen: an optional app bar over the body.
class QivScaffold : public QWidget {
    Q_OBJECT
public:
    explicit QivScaffold(QWidget *body, QivScaffoldSettings settings = {},
                         QWidget *parent = nullptr);

    QWidget *body() const { return m_body; }
    QWidget *appBar() const { return m_settings.appBar; }
    const QivScaffoldSettings &settings() const { return m_settings; }

    // The room a keyboard strip takes at the bottom of the window; only a
    // frame that avoids the inset shrinks its body by it.
    void setBottomInset(int height);
    int bottomInset() const { return m_inset; }

    // What a press in a body runs: start-up sets the idle lock's restart.
    // Tests count the calls through it.
    using IdleRestart = std::function<void()>;
    static void setIdleRestart(IdleRestart restart);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void watch(QObject *object);

    QPointer<QWidget> m_body;
    QivScaffoldSettings m_settings;
    QVBoxLayout *m_column;
    int m_inset = 0;
    QPointer<QWidget> m_lastPressReceiver;
    quint64 m_lastPressTimestamp = 0;
};
