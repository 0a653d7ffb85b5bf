#pragma once

#include "modules/ar/ar_app_bar.h"

#include <QPropertyNotifier>
#include <QWidget>

#include <memory>

class AppButton;
class QAbstractButton;
class ArNeedDetailWidget;
class ArNeedListController;
class ArNeedListScreenWidget;
class QLabel;

// "/arneed": the app bar with its two buttons and the actions menu over
// the list pane and the detail of the chosen bill, side by side on the
// desktop, one of them at a time on a phone.
class ArNeedListPage : public QWidget {
    Q_OBJECT
public:
    explicit ArNeedListPage(std::shared_ptr<ArNeedListController> controller, QWidget *parent = nullptr);

    // The page's title key for how it was opened.
    static QString titleKey(const ArNeedListController &controller);

    ArNeedListScreenWidget *listPane() const { return m_listPane; }
    ArNeedDetailWidget *detailPane() const { return m_detail; }
    AppButton *paymentButton() const { return m_payment; }
    AppButton *creditNoteButton() const { return m_creditNote; }
    QAbstractButton *menuButton() const { return m_menu; }
    // The menu's entries as (translation key, shown), in their order.
    QList<std::pair<QString, bool>> menuEntries() const;

    // Back: on a phone the detail goes first, then the page.
    void goBack();

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    ArAppBar buildAppBar();
    void refreshButtons();
    void refreshPanes();
    void openMenu();
    void pressCreditNote();

    std::shared_ptr<ArNeedListController> m_controller;
    ArNeedListScreenWidget *m_listPane = nullptr;
    QWidget *m_listBox = nullptr;
    ArNeedDetailWidget *m_detail = nullptr;
    AppButton *m_payment = nullptr;
    AppButton *m_creditNote = nullptr;
    QAbstractButton *m_menu = nullptr;
    QPropertyNotifier m_mobileDetailWatch;
    QPropertyNotifier m_refundWatch;
};
