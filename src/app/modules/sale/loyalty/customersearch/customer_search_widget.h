#pragma once

#include "core/load_generation.h"
#include "data/model/loyalty/customer_item.h"

#include <QWidget>

#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>
#include <optional>

class AppInputField;
class QLabel;
class QVBoxLayout;

// The customer search: the local customers whose code, name or mobile hold
// the typed text; a tap completes the row through the search controller and
// answers it. Only its close button or a choice closes it.
class CustomerSearchWidget : public QWidget {
    Q_OBJECT
public:
    explicit CustomerSearchWidget(QWidget *parent = nullptr);
    ~CustomerSearchWidget() override;

    // The chosen customer as the controller completed it; nothing when closed.
    static QCoro::Task<std::optional<CustomerItem>> show();

    AppInputField *searchField() const { return m_search; }
    QList<QWidget *> rows() const { return m_rows; }
    QCoro::Task<> search(QString text);
    QCoro::Task<> choose(CustomerItem item);

private:
    void showRows(const QList<CustomerItem> &items);

    AppInputField *m_search = nullptr;
    QVBoxLayout *m_list = nullptr;
    QLabel *m_empty = nullptr;
    QList<QWidget *> m_rows;
    LoadGeneration m_searches;
    bool m_choosing = false;
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};
