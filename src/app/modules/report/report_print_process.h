#pragma once

#include "data/basic/supplier_brief.h"
#include "data/model/report/daily_summary.h"
#include "services/print/escpos/esc_pos_generator.h"
#include "services/print/model/print_commands.h"

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>

#include <qcoro/qcorotask.h>

#include <optional>

class ReportState;

// The daily report on the default ticket printer: through the stored
// "pos-daily-report" template (type 4) when there is one, else in the
// built-in 80 mm layout.
class ReportPrintProcess {
public:
    static constexpr const char *templateCode = "pos-daily-report";
    static constexpr int templateType = 4;

    // What the ticket reads of the report's state, taken when printing starts.
    struct Report {
        DailySummaryDTO dailySummary;
        QDateTime startDate;
        QDateTime endDate;
        QString machineID;
    };

    static Report of(const ReportState &state);

    // Every failure is shown to the cashier.
    QCoro::Task<> doPrintAction(Report report);

    // Label in eight twelfths, value right-aligned in four.
    static QList<EscColumn> twoColumnRow(const QString &label, const QString &value, bool bold = false);
    // Six, three and three twelfths; bold leaves the third column plain.
    static QList<EscColumn> threeColRow(const QString &first, const QString &second, const QString &third,
                                        bool bold = false);

    QCoro::Task<PrintCommands> buildTemplateTicketContent();
    QCoro::Task<QByteArray> buildTicketContent(const EscPosGenerator &generator);
    QCoro::Task<DailyReportPrintModel> buildPrintDataModel();

    // Without a company record the header is empty.
    QCoro::Task<QByteArray> buildHeaderPrintContent(const EscPosGenerator &generator);
    QByteArray buildMaterialSortPrintContent(const EscPosGenerator &generator) const;
    QByteArray buildPaymentsPrintContent(const EscPosGenerator &generator) const;
    QByteArray buildSummaryFieldsPrintContent(const EscPosGenerator &generator) const;
    QByteArray buildFooterPrintContent(const EscPosGenerator &generator) const;

    Report report;

private:
    QCoro::Task<std::optional<SupplierBrief>> findSupplier();

    std::optional<SupplierBrief> m_supplier;
    bool m_supplierAsked = false;
    std::optional<DailyReportPrintModel> m_model;
};

// A process of its own for each print, alive until the print has ended.
QCoro::Task<> printDailyReport(ReportPrintProcess::Report report);
