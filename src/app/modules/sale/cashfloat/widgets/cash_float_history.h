#pragma once

#include <QDate>
#include <QPointer>
#include <QProperty>
#include <QStringList>
#include <QWidget>

#include <qcoro/qcorotask.h>

class AppDateField;
class CashfloatController;
class PullToRefresh;
class QScrollArea;
class QVBoxLayout;

// The day list of the cash in and out form: the department's entries of
// the form's listed day, newest first; pulling the list down reloads it.
class CashFloatHistoryWidget : public QWidget {
    Q_OBJECT
public:
    explicit CashFloatHistoryWidget(CashfloatController &controller, QWidget *parent = nullptr);

    // Completes when "ok" closes the list.
    static QCoro::Task<> show(CashfloatController &controller);

    AppDateField *dateField() const { return m_date; }
    QScrollArea *list() const { return m_scroll; }
    PullToRefresh *refresher() const { return m_refresh; }
    // The shown rows' cells, row by row: date, operator, machine, in, out.
    QList<QStringList> rowTexts() const;
    // The day picked in the date field.
    QCoro::Task<> pickDay(QDate day);

private:
    QWidget *buildHeader();
    QWidget *buildHeads();
    void showRows();

    QPointer<CashfloatController> m_controller;
    AppDateField *m_date = nullptr;
    QScrollArea *m_scroll = nullptr;
    QWidget *m_rows = nullptr;
    QVBoxLayout *m_rowColumn = nullptr;
    PullToRefresh *m_refresh = nullptr;
    QPropertyNotifier m_rowsShown;
};
