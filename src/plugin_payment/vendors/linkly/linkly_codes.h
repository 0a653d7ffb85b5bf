/*
 * Declares the enumerations of the terminal protocol and CodeTable, which maps their members to
 * names and wire codes in both directions. The enumerators carry no explicit values, so their
 * positions are not wire codes and a conversion has to go through a table. The look-ups are linear
 * searches over a handful of rows and report a miss by an empty text or an empty optional, not by
 * an exception.
 */
#pragma once

#include <QHash>
#include <QString>

#include <optional>
#include <utility>
#include <vector>

namespace payment::linkly {

// One-character wire codes of the terminal's enumerations. Each table is
// built once; the display form of a member is "<Enum>.<member>".
template<typename E> struct CodeTable {
    // Used as the prefix in displayName().
    QString enumName;
    // Kept in the order written; code(), displayName() and fromCode() stop at the first match, so
    // a duplicate row further down would have no effect on them.
    std::vector<std::pair<E, std::pair<QString, QString>>> rows; // member, (name, code)

    // An empty result means the member has no row; no code is empty, so the two cannot be
    // confused.
    QString code(E member) const
    {
        for (const auto &[m, row] : rows) {
            if (m == member)
                return row.second;
        }
        return QString();
    }
    // For example, AccountType::Savings gives "AccountType.Savings".
    QString displayName(E member) const
    {
        for (const auto &[m, row] : rows) {
            if (m == member)
                return enumName + QLatin1Char('.') + row.first;
        }
        return QString();
    }
    // The comparison is exact in case and blanks: "m" does not find the row of "M".
    std::optional<E> fromCode(const QString &code) const
    {
        for (const auto &[m, row] : rows) {
            if (row.second == code)
                return m;
        }
        return std::nullopt;
    }
    // Builds a new map on each call, so a caller that looks up often should keep the result.
    QHash<E, QString> codes() const
    {
        QHash<E, QString> map;
        for (const auto &[m, row] : rows)
            map.insert(m, row.second);
        return map;
    }
};

// A member added here needs a row in RequestCommandCodeExt(), otherwise code() returns an empty
// text for it.
enum class RequestCommandCode {
    Monitoring,
    Logon,
    CloudLogon,
    Transaction,
    PINAuth,
    QueryCard,
    ConfigureMerchant,
    ReprintReceipt,
    GetLastTransaction,
    Status,
    SendKey,
    ChequeAuth,
    Settlement,
    DisplayControlPanel,
    SetDialog,
    GetClientList,
    Generic,
    Heartbeat,
    Receipt,
};
enum class ReceiptPrintModeType {
    POSPrinter,
    EFTClientPrinter,
    PinpadPrinter,
    MerchantInternalPOSPrinter,
    MerchantInternalEFTClientPrinter,
};
enum class ReceiptCutModeType { DontCut, Cut };
enum class AccountType { Default, Savings, Cheque, Credit };
enum class PanSource {
    Default,
    POSSwiped,
    POSKeyed,
    Internet,
    TeleOrder,
    MailOrder,
    CustomerPresent,
    RecurringTransaction,
    Installment,
};
enum class ResponseType {
    logon,
    transaction,
    queryCard,
    configure,
    controlPanel,
    setDialog,
    settlement,
    duplicateReceipt,
    getLastTransaction,
    status,
    receipt,
    display,
    genericPOSCommand,
    pinRequest,
    chequeAuth,
    sendKey,
    clientList,
    cloudLogon,
    heartbeat,
    monitoring,
};
enum class ReceiptType { Logon, Merchant, Customer, Settlement, ReceiptText };
enum class CardEntryType { NotSet, Unknown, Swiped, Keyed, BarCode, ChipCard, Contactless };
enum class CommsMethodType { NotSet, Unknown, P66, Argent, X25 };
enum class CurrencyStatus { NotSet, AUD, Converted };

const CodeTable<RequestCommandCode> &RequestCommandCodeExt();
const CodeTable<ReceiptPrintModeType> &ReceiptPrintModeTypeExt();
const CodeTable<ReceiptCutModeType> &ReceiptCutModeTypeExt();
const CodeTable<AccountType> &AccountTypeExt();
const CodeTable<PanSource> &PanSourceExt();
const CodeTable<ResponseType> &ResponseTypeExt();
const CodeTable<ReceiptType> &ReceiptTypeExt();
const CodeTable<CardEntryType> &CardEntryTypeExt();
const CodeTable<CommsMethodType> &CommsMethodTypeExt();
const CodeTable<CurrencyStatus> &CurrencyStatusExt();

// The member's wire code, for any of the tables above.
QString code(RequestCommandCode member);
QString code(ReceiptPrintModeType member);
QString code(ReceiptCutModeType member);
QString code(AccountType member);
QString code(PanSource member);
QString code(ResponseType member);
QString code(ReceiptType member);

} // namespace payment::linkly
