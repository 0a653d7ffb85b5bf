#pragma once

#include "dataservices/model/ar/ar_close_bill_dto.h"

#include <QAbstractTableModel>
#include <QPropertyNotifier>
#include <QScrollArea>
#include <QWidget>

#include <memory>
#include <vector>

class ArCloseHistoryController;
class QComboBox;
class QTableView;

// A title and its value in the detail of a closing.
struct ArHistoryLine {
    QString title;
    QString value;
    bool operator==(const ArHistoryLine &) const = default;
};

namespace ArCloseHistoryRules {
// The table's six texts for one closing.
QStringList rowTexts(const ArCloseBillDTO &record);
// One closed item: dates in the account's pattern, number, amounts.
QStringList itemTexts(const ArCloseItemDTO &item, const QString &datePattern);
// The totals under the items; the overpayment only when there is one.
QList<ArHistoryLine> totals(const ArCloseBillDTO &record);
} // namespace ArCloseHistoryRules

// The closings as table rows over a ruled grid of empty rows.
class ArCloseHistoryModel : public QAbstractTableModel {
    Q_OBJECT
public:
    static constexpr int fillerRows = 50;

    explicit ArCloseHistoryModel(std::shared_ptr<ArCloseHistoryController> controller, QObject *parent = nullptr);
    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    int recordCount() const;

private:
    std::shared_ptr<ArCloseHistoryController> m_controller;
};

// "/arclosehistory"'s body: the filter bar, the table and the detail of the
// tapped closing.
class ArCloseHistoryScreenWidget : public QWidget {
    Q_OBJECT
public:
    explicit ArCloseHistoryScreenWidget(std::shared_ptr<ArCloseHistoryController> controller, QWidget *parent = nullptr);

    QTableView *table() const { return m_table; }
    ArCloseHistoryModel *model() const { return m_model; }
    QWidget *detail() const { return m_detail; }
    QComboBox *operatorChoice() const { return m_operators; }
    QComboBox *machineChoice() const { return m_machines; }

private:
    QWidget *buildFilterBar();
    void refillChoices();
    void rebuildDetail();

    std::shared_ptr<ArCloseHistoryController> m_controller;
    ArCloseHistoryModel *m_model = nullptr;
    QTableView *m_table = nullptr;
    QScrollArea *m_detail = nullptr;
    QComboBox *m_operators = nullptr;
    QComboBox *m_machines = nullptr;
    std::vector<QPropertyNotifier> m_watches;
};
