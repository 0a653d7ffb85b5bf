#pragma once

#include <QColor>
#include <QString>
#include <QStringList>

#include <initializer_list>
#include <vector>

// The cash machine's state codes and the texts and colours the cashier sees
// for them. Each table is data: a code it does not list takes the table's
// default.
namespace payment::consillion {

// A code table: getDesc gives the listed text, else the default.
class CodeTable {
public:
    struct Row {
        const char *code;
        const char *text;
    };

    CodeTable(const char *defaultText, std::initializer_list<Row> rows)
        : m_default(defaultText)
        , m_rows(rows)
    {
    }

    QString getDesc(const QString &code) const;
    QStringList codes() const;

private:
    const char *m_default;
    std::vector<Row> m_rows;
};

// State of a payment or withdrawal operation.
const CodeTable &operationStatus();
// Phase of a payment.
const CodeTable &paymentStatus();
// Phase of a withdrawal.
const CodeTable &dispenseStatus();
// What a faulted operation names as its cause.
const CodeTable &errorCode();
// State of the machine and of each of its modules.
const CodeTable &globalStatus();

// Fill level of one store of cash inside the machine.
namespace StockStatusEnum {
inline const QString empty = QStringLiteral("empty");
inline const QString nearEmpty = QStringLiteral("nearEmpty");
inline const QString ok = QStringLiteral("ok");
inline const QString nearFull = QStringLiteral("nearFull");
inline const QString full = QStringLiteral("full");
// The fill-level codes in the legend's order; any other code is "other".
const QStringList &codes();
QColor getColor(const QString &code);
QColor getFontColor(const QString &code);
} // namespace StockStatusEnum

enum class CashType { banknote, coin };

namespace CashTypeExt {
// banknote -> "banknote", coin -> "coin".
const QStringList &codes();
QString code(CashType type);
} // namespace CashTypeExt

} // namespace payment::consillion
