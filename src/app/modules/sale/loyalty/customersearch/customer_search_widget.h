#pragma once

#include "data/model/loyalty/customer_item.h"
#include "modules/sale/loyalty/customersearch/customer_search_controller.h"

#include <QProperty>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include <memory>
#include <optional>
#include <vector>

class AppButton;
class AppInputField;
class QHBoxLayout;
class QLabel;
class QToolButton;
class QVBoxLayout;

// The customer search dialog: a field searched on Enter or a scan, three
// filters kept in the preferences, and the merged rows of the shop's
// customers and the loyalty members; a row's detail panel chooses it. Only
// its close mark or a choice closes it.
class CustomerSearchWidget : public QWidget {
    Q_OBJECT
public:
    explicit CustomerSearchWidget(std::shared_ptr<CustomerSearchController> controller = {},
                                  QWidget *parent = nullptr);
    ~CustomerSearchWidget() override;

    // The chosen customer as the controller completed it; nothing when closed.
    static QCoro::Task<std::optional<CustomerItem>> show();

    std::shared_ptr<CustomerSearchController> controller() const { return m_controller; }
    AppInputField *searchField() const { return m_search; }
    QList<QWidget *> rows() const { return m_rows; }
    AppButton *filterButton(CustomerSearchController::Filter filter) const;

private:
    void showRows();
    void restyleFilters();

    std::shared_ptr<CustomerSearchController> m_controller;
    AppInputField *m_search = nullptr;
    QToolButton *m_clear = nullptr;
    QVBoxLayout *m_list = nullptr;
    QWidget *m_divider = nullptr;
    QWidget *m_scroller = nullptr;
    QList<QWidget *> m_rows;
    QHBoxLayout *m_filterRow = nullptr;
    AppButton *m_filters[3] = {nullptr, nullptr, nullptr};
    std::vector<QPropertyNotifier> m_watches;
};
