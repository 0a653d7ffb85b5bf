#pragma once

#include "data/model/report/daily_summary.h"

#include <QColor>
#include <QList>
#include <QString>

#include <optional>
#include <span>

// How one summary field is written.
enum class ReportFormat { amount, count, quantity };

// One row of a summary table: the field under its label, or a divider
// (no label, no field).
struct ReportRowRule {
    const char *labelKey = nullptr;
    bool dash = false;
    std::optional<JsonNumber> DailySummaryDTO::*field = nullptr;
    ReportFormat format = ReportFormat::amount;
    // Highlighted on screen, bold on the ticket.
    bool emphasis = false;
    bool whenNotZero = false;

    bool isDivider() const { return labelKey == nullptr; }
};

struct ReportRow {
    QString label;
    QString value;
    bool emphasis = false;
    bool divider = false;
    // False for a row shown only when not zero whose value is zero.
    bool shown = true;
};

namespace ReportRows {
// The screen's summary panel and the ticket's summary rows, in order.
std::span<const ReportRowRule> screenRules();
std::span<const ReportRowRule> ticketRules();

using Formatter = QString (*)(ReportFormat, const std::optional<JsonNumber> &);
// One row per rule for the summary: labels translated, dashed ones with
// "- " in front, rows shown only when not zero marked hidden at zero.
QList<ReportRow> walk(std::span<const ReportRowRule> rules, const DailySummaryDTO &summary,
                      Formatter format);

// Money, a whole count and a quantity as the screen shows them.
QString screenValue(ReportFormat format, const std::optional<JsonNumber> &value);
// Two decimals without grouping or symbol (empty when absent); a whole count.
QString ticketValue(ReportFormat format, const std::optional<JsonNumber> &value);

// The fraction dropped; "0" when absent.
QString wholeCount(const std::optional<JsonNumber> &value);
// A whole number without decimals, any other as its shortest text.
QString plainNumber(const std::optional<JsonNumber> &value);
} // namespace ReportRows

// The trend beside a change percentage.
enum class PercentTrend { up, down, flat };

struct PercentIcon {
    PercentTrend trend = PercentTrend::up;
    QColor colour;
    bool operator==(const PercentIcon &) const = default;
};

// The colour of a change percentage: accent primary when absent, success
// above zero, danger otherwise (at four places).
QColor getPercentStyle(std::optional<double> percent);
// Up when absent or above zero, down below zero, a dash at zero.
PercentIcon getPercentIcon(std::optional<double> percent);
