#pragma once

#include <QProperty>
#include <QWidget>

#include <memory>

class LoyaltyController;
class LoyaltyScreenWidget;
class QAbstractButton;

// "/loyalty": the title bar with its add action and receivables menu over
// the loyalty body. Back on a phone showing an entry returns to the list.
class LoyaltyPage : public QWidget {
    Q_OBJECT
public:
    LoyaltyPage(std::shared_ptr<LoyaltyController> controller, QWidget *parent = nullptr);

    LoyaltyScreenWidget *screen() const { return m_screen; }
    // The title bar's back action.
    void goBack();

private:
    void leave(std::any result);
    void updateMenu();

    std::shared_ptr<LoyaltyController> m_controller;
    LoyaltyScreenWidget *m_screen = nullptr;
    QWidget *m_menu = nullptr;
    QPropertyNotifier m_currentChanged;
};
