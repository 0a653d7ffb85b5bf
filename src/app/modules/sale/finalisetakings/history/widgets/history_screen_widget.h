#pragma once

#include "core/theme/app_styles.h"
#include "modules/sale/finalisetakings/history/finalise_takings_history_state.h"

#include <QList>
#include <QPropertyNotifier>
#include <QWidget>

#include <functional>
#include <memory>
#include <vector>

class AppButton;
class AppDateField;
class FinaliseTakingsHistoryController;
class QComboBox;
class QLabel;
class QScrollArea;
class QVBoxLayout;

// One row of the record table: time, operator, machine, status in the
// proportions 52 : 42 : 33 : 40 with 1-wide lines between them.
class TakingsHistoryRow : public QWidget {
    Q_OBJECT
public:
    TakingsHistoryRow(const QStringList &texts, int height, const TextStyle &style,
                      QWidget *parent = nullptr);
    void setSelected(bool selected);
    bool isSelected() const { return m_selected; }
    QStringList texts() const { return m_texts; }

    std::function<void()> onTap;

protected:
    void mouseReleaseEvent(QMouseEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    QStringList m_texts;
    TextStyle m_style;
    QList<QLabel *> m_cells;
    bool m_selected = false;
};

// The takings history's body: the filter bar, the record table over its
// filler rows, and the detail panel of the selection with its print button.
class HistoryScreenWidget : public QWidget {
    Q_OBJECT
public:
    static constexpr QRgb selectedColour = 0xFFB9BEC3;

    explicit HistoryScreenWidget(std::shared_ptr<FinaliseTakingsHistoryController> controller,
                                 QWidget *parent = nullptr);

    QComboBox *operatorChoice() const { return m_operator; }
    QComboBox *machineChoice() const { return m_machine; }
    AppDateField *fromField() const { return m_from; }
    AppDateField *toField() const { return m_to; }
    QList<TakingsHistoryRow *> rows() const { return m_rows; }
    QWidget *summaryRow() const { return m_summary; }
    QWidget *detailPanel() const { return m_panel; }
    AppButton *printButton() const { return m_print; }
    // The panel's texts top to bottom, each row's cells joined by " | ".
    QStringList detailLines() const;

    // The filters as the bar sets them; each one refetches.
    void chooseOperator(const QString &value);
    void chooseMachine(const QString &value);
    void chooseFrom(const QDate &day);
    void chooseTo(const QDate &day);

private:
    QWidget *orderFilterView();
    void refill(QComboBox *box, const QList<TakingsChoice> &items, const QString &current);
    void rebuildRows();
    void showSelection();
    void rebuildDetail();

    std::shared_ptr<FinaliseTakingsHistoryController> m_controller;
    QComboBox *m_operator = nullptr;
    QComboBox *m_machine = nullptr;
    AppDateField *m_from = nullptr;
    AppDateField *m_to = nullptr;
    QWidget *m_summary = nullptr;
    QVBoxLayout *m_rowColumn = nullptr;
    QList<TakingsHistoryRow *> m_rows;
    QWidget *m_panel = nullptr;
    QWidget *m_panelLine = nullptr;
    QScrollArea *m_panelScroller = nullptr;
    QVBoxLayout *m_detail = nullptr;
    AppButton *m_print = nullptr;
    std::vector<QPropertyNotifier> m_watches;
};
