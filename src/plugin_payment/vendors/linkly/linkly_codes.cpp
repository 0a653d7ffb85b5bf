/*
 * Holds the tables that translate between the terminal's enumerations and their one-character wire
 * codes, with an overload of code() for most of them. Each table is a local static built on the
 * first call and returned by reference, so later calls share the same rows. A character has a
 * meaning only within its own table: "M" is a transaction among responses but a merchant copy
 * among receipts. A member without a row has no code, so enum and table have to grow together.
 */
#include "linkly_codes.h"

namespace payment::linkly {

namespace {
// The one code that is not a letter or digit.
const QString s_bar = QStringLiteral("|");
} // namespace

// Request letters come back unchanged on the answers: a Transaction goes out as "M" and
// ResponseTypeExt reads "M" as transaction. A new command usually needs a row in both tables.
const CodeTable<RequestCommandCode> &RequestCommandCodeExt()
{
    using E = RequestCommandCode;
    static const CodeTable<E> table{QStringLiteral("RequestCommandCode"),
                                    {{E::Monitoring, {"Monitoring", s_bar}},
                                     {E::Logon, {"Logon", "G"}},
                                     {E::CloudLogon, {"CloudLogon", "A"}},
                                     {E::Transaction, {"Transaction", "M"}},
                                     {E::PINAuth, {"PINAuth", "W"}},
                                     {E::QueryCard, {"QueryCard", "J"}},
                                     {E::ConfigureMerchant, {"ConfigureMerchant", "1"}},
                                     {E::ReprintReceipt, {"ReprintReceipt", "C"}},
                                     {E::GetLastTransaction, {"GetLastTransaction", "N"}},
                                     {E::Status, {"Status", "K"}},
                                     {E::SendKey, {"SendKey", "Y"}},
                                     {E::ChequeAuth, {"ChequeAuth", "H"}},
                                     {E::Settlement, {"Settlement", "P"}},
                                     {E::DisplayControlPanel, {"DisplayControlPanel", "5"}},
                                     {E::SetDialog, {"SetDialog", "2"}},
                                     {E::GetClientList, {"GetClientList", "Q"}},
                                     {E::Generic, {"Generic", "X"}},
                                     {E::Heartbeat, {"Heartbeat", "F"}},
                                     {E::Receipt, {"Receipt", "3"}}}};
    return table;
}

// The codes do not follow the enum order: PinpadPrinter is the third member but has code "9".
// Casting the member to a number would pick the wrong printer.
const CodeTable<ReceiptPrintModeType> &ReceiptPrintModeTypeExt()
{
    using E = ReceiptPrintModeType;
    static const CodeTable<E> table{
        QStringLiteral("ReceiptPrintModeType"),
        {{E::POSPrinter, {"POSPrinter", "0"}},
         {E::EFTClientPrinter, {"EFTClientPrinter", "1"}},
         {E::PinpadPrinter, {"PinpadPrinter", "9"}},
         {E::MerchantInternalPOSPrinter, {"MerchantInternalPOSPrinter", "7"}},
         {E::MerchantInternalEFTClientPrinter, {"MerchantInternalEFTClientPrinter", "8"}}}};
    return table;
}

// Here the codes happen to equal the enum positions, but callers still go through the table, as
// with the others.
const CodeTable<ReceiptCutModeType> &ReceiptCutModeTypeExt()
{
    using E = ReceiptCutModeType;
    static const CodeTable<E> table{QStringLiteral("ReceiptCutModeType"),
                                    {{E::DontCut, {"DontCut", "0"}}, {E::Cut, {"Cut", "1"}}}};
    return table;
}

// Default is a single space, not an empty text, so a field must not be trimmed before the look-up:
// " " finds Default, "" finds nothing. Savings is "3" although it is the second member.
const CodeTable<AccountType> &AccountTypeExt()
{
    using E = AccountType;
    static const CodeTable<E> table{QStringLiteral("AccountType"),
                                    {{E::Default, {"Default", " "}},
                                     {E::Savings, {"Savings", "3"}},
                                     {E::Cheque, {"Cheque", "1"}},
                                     {E::Credit, {"Credit", "2"}}}};
    return table;
}

// Letters stand for cards read or keyed at the POS, digits for the other sources. "0" is Internet,
// while the unset value is a space, so a zero must not be used as a filler.
const CodeTable<PanSource> &PanSourceExt()
{
    using E = PanSource;
    static const CodeTable<E> table{QStringLiteral("PanSource"),
                                    {{E::Default, {"Default", " "}},
                                     {E::POSSwiped, {"POSSwiped", "S"}},
                                     {E::POSKeyed, {"POSKeyed", "K"}},
                                     {E::Internet, {"Internet", "0"}},
                                     {E::TeleOrder, {"TeleOrder", "1"}},
                                     {E::MailOrder, {"MailOrder", "2"}},
                                     {E::CustomerPresent, {"CustomerPresent", "3"}},
                                     {E::RecurringTransaction, {"RecurringTransaction", "4"}},
                                     {E::Installment, {"Installment", "5"}}}};
    return table;
}

// Covers the same characters as RequestCommandCodeExt and adds display, "S", which has no request
// of its own. The members are lower case, so a display form reads "ResponseType.logon".
const CodeTable<ResponseType> &ResponseTypeExt()
{
    using E = ResponseType;
    static const CodeTable<E> table{QStringLiteral("ResponseType"),
                                    {{E::logon, {"logon", "G"}},
                                     {E::transaction, {"transaction", "M"}},
                                     {E::queryCard, {"queryCard", "J"}},
                                     {E::configure, {"configure", "1"}},
                                     {E::controlPanel, {"controlPanel", "5"}},
                                     {E::setDialog, {"setDialog", "2"}},
                                     {E::settlement, {"settlement", "P"}},
                                     {E::duplicateReceipt, {"duplicateReceipt", "C"}},
                                     {E::getLastTransaction, {"getLastTransaction", "N"}},
                                     {E::status, {"status", "K"}},
                                     {E::receipt, {"receipt", "3"}},
                                     {E::display, {"display", "S"}},
                                     {E::genericPOSCommand, {"genericPOSCommand", "X"}},
                                     {E::pinRequest, {"pinRequest", "W"}},
                                     {E::chequeAuth, {"chequeAuth", "H"}},
                                     {E::sendKey, {"sendKey", "Y"}},
                                     {E::clientList, {"clientList", "Q"}},
                                     {E::cloudLogon, {"cloudLogon", "A"}},
                                     {E::heartbeat, {"heartbeat", "F"}},
                                     {E::monitoring, {"monitoring", s_bar}}}};
    return table;
}

// LinklyProvider::onReceipt compares with the literals "C", "M" and "R" to file a receipt text, so
// a change of those codes has to be made there as well.
const CodeTable<ReceiptType> &ReceiptTypeExt()
{
    using E = ReceiptType;
    static const CodeTable<E> table{QStringLiteral("ReceiptType"),
                                    {{E::Logon, {"Logon", "L"}},
                                     {E::Merchant, {"Merchant", "M"}},
                                     {E::Customer, {"Customer", "C"}},
                                     {E::Settlement, {"Settlement", "S"}},
                                     {E::ReceiptText, {"ReceiptText", "R"}}}};
    return table;
}

// NotSet and Unknown are different answers: a space means the field was left blank, "0" is a code
// of its own. "C" is Contactless here, not a customer copy.
const CodeTable<CardEntryType> &CardEntryTypeExt()
{
    using E = CardEntryType;
    static const CodeTable<E> table{QStringLiteral("CardEntryType"),
                                    {{E::NotSet, {"NotSet", " "}},
                                     {E::Unknown, {"Unknown", "0"}},
                                     {E::Swiped, {"Swiped", "S"}},
                                     {E::Keyed, {"Keyed", "K"}},
                                     {E::BarCode, {"BarCode", "B"}},
                                     {E::ChipCard, {"ChipCard", "E"}},
                                     {E::Contactless, {"Contactless", "C"}}}};
    return table;
}

// As with the card entry, a space is NotSet and "0" is Unknown; the named methods start at "1".
const CodeTable<CommsMethodType> &CommsMethodTypeExt()
{
    using E = CommsMethodType;
    static const CodeTable<E> table{QStringLiteral("CommsMethodType"),
                                    {{E::NotSet, {"NotSet", " "}},
                                     {E::Unknown, {"Unknown", "0"}},
                                     {E::P66, {"P66", "1"}},
                                     {E::Argent, {"Argent", "2"}},
                                     {E::X25, {"X25", "3"}}}};
    return table;
}

// Unlike the two tables above, "0" is a real value here, AUD, and only the space means that
// nothing was set.
const CodeTable<CurrencyStatus> &CurrencyStatusExt()
{
    using E = CurrencyStatus;
    static const CodeTable<E> table{
        QStringLiteral("CurrencyStatus"),
        {{E::NotSet, {"NotSet", " "}}, {E::AUD, {"AUD", "0"}}, {E::Converted, {"Converted", "1"}}}};
    return table;
}

// The overloads let a caller write code(member) without naming the table; the argument's type
// selects it. A member missing from its table gives an empty text. CardEntryType, CommsMethodType
// and CurrencyStatus have no overload in this group, so their codes are read through the table, as
// in CardEntryTypeExt().code(member).
QString code(RequestCommandCode member)
{
    return RequestCommandCodeExt().code(member);
}
QString code(ReceiptPrintModeType member)
{
    return ReceiptPrintModeTypeExt().code(member);
}
QString code(ReceiptCutModeType member)
{
    return ReceiptCutModeTypeExt().code(member);
}
QString code(AccountType member)
{
    return AccountTypeExt().code(member);
}
QString code(PanSource member)
{
    return PanSourceExt().code(member);
}
QString code(ResponseType member)
{
    return ResponseTypeExt().code(member);
}
QString code(ReceiptType member)
{
    return ReceiptTypeExt().code(member);
}

} // namespace payment::linkly
