#pragma once

#include <QLabel>
#include <QPointer>
#include <QProperty>
#include <QWidget>

#include <functional>
#include <vector>

class AppButton;
class AppInputField;
class ConnectivityWidget;
class HomeController;
class PushDataProgressWidget;

// The signed-in name; a tap locks the screen. Marked as a control, so the
// page's free-tap catcher leaves the tap alone.
class HomeNameLabel : public QLabel {
    Q_OBJECT
public:
    explicit HomeNameLabel(QWidget *parent = nullptr);
    // The person's name, else the user name, else empty.
    static QString signedInName();
    QSize minimumSizeHint() const override;

signals:
    void tapped();

protected:
    void mouseReleaseEvent(QMouseEvent *event) override;
};

// The wide layout's title: name, clock, connectivity, warehouse, search.
class HomeTitle : public QWidget {
    Q_OBJECT
public:
    struct Actions {
        std::function<void()> selectWarehouse;
        std::function<void()> switchMenuType;
    };

    HomeTitle(HomeController *controller, Actions actions, QWidget *parent = nullptr);

    HomeNameLabel *name() const { return m_name; }
    AppButton *warehouse() const { return m_warehouse; }
    AppInputField *search() const { return m_search; }
    QWidget *menuSwitch() const { return m_switch; }
    ConnectivityWidget *connectivity() const { return m_connectivity; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void showWarehouse();
    void showMenuSwitch();
    // Beside the name while the row has room for all, else below it.
    void placeClock();
    void submitSearch(const QString &text);
    void giveFocusBack();

    QPointer<HomeController> m_controller;
    QWidget *m_who;
    HomeNameLabel *m_name;
    QWidget *m_clockRow;
    QWidget *m_clock = nullptr;
    ConnectivityWidget *m_connectivity;
    QWidget *m_switch;
    AppButton *m_warehouse;
    AppInputField *m_search;
    std::vector<QPropertyNotifier> m_notifiers;
};

// The phone layout's title: name over clock and connectivity, the more
// button and the upload mark.
class MobileHomeTitle : public QWidget {
    Q_OBJECT
public:
    MobileHomeTitle(HomeController *controller, std::function<void()> selectMore,
                    QWidget *parent = nullptr);

    HomeNameLabel *name() const { return m_name; }
    QWidget *more() const { return m_more; }
    PushDataProgressWidget *upload() const { return m_upload; }

private:
    QPointer<HomeController> m_controller;
    HomeNameLabel *m_name;
    QWidget *m_more;
    PushDataProgressWidget *m_upload = nullptr;
    ConnectivityWidget *m_connectivity;
    QPropertyNotifier m_connectivityNotifier;
};

// Lock, the action of a tap on the name.
void lockFromTitle(HomeController *controller);
