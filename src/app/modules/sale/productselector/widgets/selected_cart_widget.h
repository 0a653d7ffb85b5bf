#pragma once

#include <QPropertyNotifier>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include <memory>

class ProductselectorController;
class QScrollArea;
class QVBoxLayout;

// The cart sheet: one row per picked item with its quantity stepper, and
// "clear" and "close" below. "close" refuses a cart over the maximum.
class SelectedCartWidget : public QWidget {
    Q_OBJECT
public:
    SelectedCartWidget(std::shared_ptr<ProductselectorController> controller, double maxQuantity,
                       QWidget *parent = nullptr);

    // Opens the sheet over the selector; completes when it closes.
    static QCoro::Task<> show(std::shared_ptr<ProductselectorController> controller, double maxQuantity);

    QList<QWidget *> rows() const { return m_rows; }
    QScrollArea *scroller() const { return m_scroller; }
    void closeSheet();

private:
    void rebuild();
    QWidget *buildRow(int index);

    std::shared_ptr<ProductselectorController> m_controller;
    double m_maxQuantity;
    QScrollArea *m_scroller = nullptr;
    QVBoxLayout *m_list = nullptr;
    QList<QWidget *> m_rows;
    QPropertyNotifier m_countWatch;
};
