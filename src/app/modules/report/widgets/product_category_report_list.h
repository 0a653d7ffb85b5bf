/*
 * Declares the category list widget, whose combo box and table both follow the shared controller's
 * state.
 */
#pragma once

#include <QPropertyNotifier>
#include <QWidget>

#include <memory>

class QComboBox;
class QTableView;
class ReportController;
class ReportRowsModel;

// The categories of the summary, fine or top-level as the header chooses.
class ProductCategoryReportList : public QWidget {
    Q_OBJECT
public:
    explicit ProductCategoryReportList(std::shared_ptr<ReportController> controller, QWidget *parent = nullptr);

    QComboBox *modeBox() const { return m_mode; }
    ReportRowsModel *model() const { return m_model; }
    QTableView *view() const { return m_view; }

private:
    std::shared_ptr<ReportController> m_controller;
    QComboBox *m_mode;
    ReportRowsModel *m_model;
    QTableView *m_view;
    // Both notifiers come after m_controller, so they are destroyed first and stop watching before
    // the state can go.
    QPropertyNotifier m_count;
    QPropertyNotifier m_modeShown;
};
