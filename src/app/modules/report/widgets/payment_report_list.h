/*
 * Declares the payment list widget, which fills its table from the shared controller's state.
 */
#pragma once

#include <QPropertyNotifier>
#include <QWidget>

#include <memory>

class QTableView;
class ReportController;
class ReportRowsModel;

// The summary's takings by payment method.
class PaymentReportList : public QWidget {
    Q_OBJECT
public:
    explicit PaymentReportList(std::shared_ptr<ReportController> controller, QWidget *parent = nullptr);

    ReportRowsModel *model() const { return m_model; }
    QTableView *view() const { return m_view; }

private:
    std::shared_ptr<ReportController> m_controller;
    ReportRowsModel *m_model;
    QTableView *m_view;
    // Declared after m_controller, so it is destroyed first and stops watching before the state
    // can go.
    QPropertyNotifier m_count;
};
