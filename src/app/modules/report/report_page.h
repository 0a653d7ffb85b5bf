/*
 * Declares a widget that shares ownership of its controller and hands out plain pointers to its
 * own parts, so other code can reach the inputs, buttons and lists. The accessors are const but
 * return non-const pointers, so a holder of a const page can still change those widgets.
 */
#pragma once

#include <QList>
#include <QPropertyNotifier>
#include <QWidget>

#include <list>
#include <memory>

class AppButton;
class AppDateField;
class PaymentReportList;
class ProductCategoryReportList;
class QAbstractButton;
class QComboBox;
class QLabel;
class ReportController;
class SummaryCard;
class SummaryFieldList;

// "/report": the filter bar, the three cards, the category and payment
// lists and the summary panel with its print button.
class ReportPage : public QWidget {
    Q_OBJECT
public:
    explicit ReportPage(std::shared_ptr<ReportController> controller, QWidget *parent = nullptr);

    QComboBox *salespersonBox() const { return m_salesperson; }
    QComboBox *machineBox() const { return m_machine; }
    AppDateField *startField() const { return m_start; }
    AppDateField *endField() const { return m_end; }
    QAbstractButton *refreshButton() const { return m_refresh; }
    AppButton *printButton() const { return m_print; }
    QLabel *dateLabel() const { return m_date; }
    // A reference to the page's own list, valid only while the page lives.
    const QList<SummaryCard *> &cards() const { return m_cards; }
    ProductCategoryReportList *categories() const { return m_categories; }
    PaymentReportList *payments() const { return m_payments; }
    SummaryFieldList *summary() const { return m_summary; }

private:
    QWidget *buildTitleBar(bool mobile);
    void showCards();

    std::shared_ptr<ReportController> m_controller;
    // The widget pointers start null and the accessors return them unchecked.
    QComboBox *m_salesperson = nullptr;
    QComboBox *m_machine = nullptr;
    AppDateField *m_start = nullptr;
    AppDateField *m_end = nullptr;
    QAbstractButton *m_refresh = nullptr;
    AppButton *m_print = nullptr;
    QLabel *m_date = nullptr;
    QList<SummaryCard *> m_cards;
    ProductCategoryReportList *m_categories = nullptr;
    PaymentReportList *m_payments = nullptr;
    SummaryFieldList *m_summary = nullptr;
    // A QPropertyNotifier drops its callback when destroyed, so each subscription lasts as long as
    // its entry. Being the last member, the list goes first, before the controller reference and
    // the child widgets.
    std::list<QPropertyNotifier> m_notifiers;
};
