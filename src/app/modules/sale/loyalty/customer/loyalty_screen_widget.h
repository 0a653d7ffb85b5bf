#pragma once

#include <QProperty>
#include <QWidget>

#include <memory>

class AppInputField;
class CustomerContentWidget;
class LoyaltyController;
class PanelCustomerWidget;
class QButtonGroup;
class QHBoxLayout;
class QStackedLayout;

// The loyalty page's body: the search field, the two tabs and the index on
// the left, the detail panel on the right; on a phone the index or, while
// an entry is open, the detail panel alone.
class LoyaltyScreenWidget : public QWidget {
    Q_OBJECT
public:
    LoyaltyScreenWidget(std::shared_ptr<LoyaltyController> controller, bool mobile, QWidget *parent = nullptr);

    AppInputField *searchField() const { return m_search; }
    PanelCustomerWidget *panel() const { return m_panel; }
    CustomerContentWidget *content() const { return m_content; }

protected:
    void mousePressEvent(QMouseEvent *event) override;

private:
    QWidget *buildListColumn();
    void showMobileContent();

    std::shared_ptr<LoyaltyController> m_controller;
    bool m_mobile;
    AppInputField *m_search = nullptr;
    PanelCustomerWidget *m_panel = nullptr;
    CustomerContentWidget *m_content = nullptr;
    QButtonGroup *m_tabs = nullptr;
    QStackedLayout *m_mobileStack = nullptr;
    QPropertyNotifier m_tabChanged;
    QPropertyNotifier m_contentShown;
};
