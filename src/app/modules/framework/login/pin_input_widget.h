#pragma once

#include <QPointer>
#include <QWidget>

#include <optional>

class LoginController;
class PinUserWidget;
class PullToRefresh;
class QGridLayout;
class QScrollArea;

// The PIN grid of the quick users, on the login, switch-user and
// attendance screens; it rebuilds on every listing.
class PinInputWidget : public QWidget {
    Q_OBJECT
public:
    PinInputWidget(LoginController *controller, std::optional<bool> fromHomeAttendance = {},
                   std::optional<bool> fromLock = {}, QWidget *parent = nullptr);

    QList<PinUserWidget *> tiles() const;
    QScrollArea *scrollArea() const { return m_scroll; }
    PullToRefresh *pullToRefresh() const { return m_pull; }
    int columns() const { return m_columns; }

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void rebuild();
    void relayout();

    QPointer<LoginController> m_controller;
    bool m_fromHomeAttendance;
    QScrollArea *m_scroll;
    QWidget *m_content;
    QGridLayout *m_grid;
    PullToRefresh *m_pull;
    int m_columns = 0;
};
