#pragma once

#include <QWidget>

#include <qcoro/qcorotask.h>

#include <any>
#include <functional>

class QCheckBox;
class AppButton;

// What the side menu asks of the sales screen that hosts it.
struct SliderMenuActions {
    std::function<void()> closeDrawer;
    // Holds the open sale, opens the route and gives back its result.
    std::function<QCoro::Task<std::any>(QString route)> holdAndToNamed;
    // The order "/sales" gave back, to continue with (or nothing).
    std::function<void(std::any order)> refundViewModel;
    std::function<void()> recallAutoHoldOrder;
    std::function<QCoro::Task<bool>()> hasUnPaidOrder;
    std::function<QCoro::Task<bool>(QString question)> confirm;
    std::function<QCoro::Task<>(QString route)> open;
    // The sales screen's exit: its closing steps, then signed out to "/login".
    std::function<void()> exit;
    std::function<void()> refreshProducts;
    std::function<void()> refreshViews;
    // A switch changed: the sales screen's own value follows.
    std::function<void(QString key, bool value)> switchChanged;
    std::function<void(int index)> descriptionChanged;
};

// One entry of the side menu: icon and title; a tap calls the action.
class SliderMenuItem : public QWidget {
    Q_OBJECT
public:
    SliderMenuItem(QString titleKey, int icon, std::function<void(QString)> action,
                   QWidget *parent = nullptr);
    QString titleKey() const { return m_titleKey; }
    void trigger();

protected:
    void paintEvent(QPaintEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    QString m_titleKey;
    int m_icon;
    std::function<void(QString)> m_action;
};

// The side menu of the sales screen: who is signed in, the work areas,
// sign-out and the sales screen's quick switches.
class SliderView : public QWidget {
    Q_OBJECT
public:
    explicit SliderView(SliderMenuActions actions, QWidget *parent = nullptr);

    // The title keys of the shown entries, in order.
    QStringList entryKeys() const;
    SliderMenuItem *entry(const QString &key) const;
    // The keys of the shown switches, in order.
    QStringList switchKeys() const;
    QCheckBox *switchOf(const QString &key) const;
    AppButton *descriptionButton() const { return m_description; }

    // 1, 2, 3, 4, 1: an index of 4 or more starts again at 1.
    static int nextDescriptionIndex(int index);
    void pressDescription();

private:
    QCoro::Task<> run(QString key);
    void toggle(const QString &key, bool value);

    SliderMenuActions m_actions;
    QList<SliderMenuItem *> m_entries;
    QList<QCheckBox *> m_switches;
    AppButton *m_description = nullptr;
};
