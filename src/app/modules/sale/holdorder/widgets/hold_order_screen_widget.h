#pragma once

#include "data/business/sales_order_dto.h"

#include <QPropertyNotifier>
#include <QWidget>

#include <functional>
#include <memory>

class HoldorderController;
class QScrollArea;
class QVBoxLayout;

// One held order as a row: a tap chooses it.
class HoldOrderRow : public QWidget {
    Q_OBJECT
public:
    HoldOrderRow(int index, const SalesOrderMainDTO &order, bool mobile, bool printable, QWidget *parent = nullptr);
    void setSelected(bool selected);
    bool isSelected() const { return m_selected; }

    std::function<void(int)> onTap;
    std::function<void(int)> onPrint;

protected:
    void mouseReleaseEvent(QMouseEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void buildDesktop(const SalesOrderMainDTO &order, bool printable);
    void buildMobile(const SalesOrderMainDTO &order, bool printable);
    QWidget *printButton(int height);

    int m_index;
    bool m_selected = false;
};

// The held-orders list: the column header on the desktop, then one row per
// order, rebuilt when the list changes and repainted when the choice moves.
class HoldOrderScreenWidget : public QWidget {
    Q_OBJECT
public:
    explicit HoldOrderScreenWidget(std::shared_ptr<HoldorderController> controller, QWidget *parent = nullptr);

    QList<HoldOrderRow *> rows() const { return m_rows; }
    QWidget *header() const { return m_header; }

private:
    void rebuild();
    void showSelection();
    QWidget *buildHeader();

    std::shared_ptr<HoldorderController> m_controller;
    QWidget *m_header = nullptr;
    QScrollArea *m_scroller = nullptr;
    QVBoxLayout *m_list = nullptr;
    QList<HoldOrderRow *> m_rows;
    QPropertyNotifier m_ordersWatch;
    QPropertyNotifier m_selectionWatch;
};
