/*
 * Prints a bill as ESC/POS bytes from ordered row tables. walk takes the ticket's rows one by one,
 * skips those whose condition fails and appends the generator's bytes for the rest; at the lines
 * row it calls lineBlock, which walks a second table for each bill line. The helpers text,
 * labelled and plain make rows that hold functions or member pointers, not values, so the model is
 * read while printing and a table can be used for many bills. sellerRows and customerRows supply
 * the parts that both tickets share. A new kind of row needs its enum value and a case in the
 * matching switch.
 */
#include "plain_ticket.h"

#include "data/model/print/print_model_fields.h"
#include "services/print/escpos/code_pictures.h"
#include "services/print/escpos/esc_pos_generator.h"
#include "services/print/template_helper/esc_template_helper.h"
#include "utils/text_tables.h"
#include "utils/number_extensions.h"

#include <functional>

namespace {
namespace plain_ticket {

using Model = SalesOrderPrintModel;
using Line = SalesOrderItemPrintModel;
using ModelTest = std::function<bool(const Model &)>;

QString v(const std::optional<QString> &text)
{
    return text.value_or(QString());
}

// A missing key and a value that is not a string both give an empty string, so a payment without a
// usable name still prints its amount.
QString textOf(const Json &object, const char *key)
{
    const auto it = object.find(key);
    return it != object.end() && it->is_string() ? PosJson::toQString(*it) : QString();
}

// Keeps "no number" apart from 0: a missing or non-numeric value is passed on as nullopt, and the
// money formatter decides how to show it.
std::optional<double> numberOf(const Json &object, const char *key)
{
    const auto it = object.find(key);
    return it != object.end() && it->is_number() ? std::optional<double>(it->get<double>()) : std::nullopt;
}

// Missing and empty text are treated alike. The dereference is reached when v() found text, so the
// optional is set there.
QString orDashes(const std::optional<QString> &text)
{
    return v(text).isEmpty() ? QStringLiteral("--") : *text;
}

EscTextStyle styleOf(EscAlign align, bool bold = false, int height = 1, int width = 1)
{
    EscTextStyle style;
    style.align = align;
    style.bold = bold;
    style.height = height;
    style.width = width;
    return style;
}

// The tickets' styles, by their letters in the shop's layout notes.
const EscTextStyle styleA = styleOf(EscAlign::center, true, 2, 2);
const EscTextStyle styleB = styleOf(EscAlign::center, true, 1, 2);
const EscTextStyle styleC = styleOf(EscAlign::center);
const EscTextStyle styleD = styleOf(EscAlign::left, true);
const EscTextStyle styleE = styleOf(EscAlign::left);
const EscTextStyle styleF = styleOf(EscAlign::right);
const EscTextStyle styleG = styleOf(EscAlign::right, true, 1, 2);
const EscTextStyle styleH = styleOf(EscAlign::right, true);

// One row of a line's block.
struct LineRow {
    enum class Kind { text, serials, columns, lineFeed };
    Kind kind;
    // lineBlock calls left for text and columns rows and right for columns rows without checking
    // them, and calling an empty std::function throws. Rows of those kinds must therefore set
    // them; serials uses just leftStyle, and lineFeed uses none of these fields.
    std::function<QString(const Line &)> left;
    EscTextStyle leftStyle;
    std::function<QString(const Line &)> right;
    EscTextStyle rightStyle;
    // Tests the bill's model, not the line, so a row is shown or hidden for all lines of a ticket
    // together. Empty means no condition.
    ModelTest when;
};

// One row of a ticket.
struct TicketRow {
    enum class Kind { text, divider, emptyLine, lines, payments, barcode, qrCode, eftpos, feedAndCut };
    Kind kind;
    // Called for text rows, which must set it; the other kinds take their data from the model
    // inside walk and leave it empty.
    std::function<QString(const Model &)> content;
    EscTextStyle style;
    ModelTest when;
};

// Chooses the credit wording over the invoice wording in the number, paid and balance rows. A bill
// without a code compares unequal and so gets the invoice wording.
bool isCredit(const Model &m)
{
    return m.billCode == QLatin1String("0220");
}

bool printed(const Model &m)
{
    return m.printed.value_or(false);
}

// Captures which member to look at, not its value, so the test gives a fresh answer for each model
// the table is walked with.
ModelTest notEmpty(std::optional<QString> Model::*member)
{
    return [member](const Model &m) { return !v(m.*member).isEmpty(); };
}

// The model carries amounts as formatted text, so a zero amount is not an empty string and
// notEmpty would let it through; this test hides such rows.
ModelTest nonZero(std::optional<QString> Model::*member)
{
    return [member](const Model &m) { return PrintModelFields::nonZeroMoney(m.*member); };
}

// The switches belong to PrintDocumentHeader, a base of the model, hence the different member
// type. An unset switch counts as off.
ModelTest flag(std::optional<bool> PrintDocumentHeader::*member)
{
    return [member](const Model &m) { return (m.*member).value_or(false); };
}

TicketRow text(std::function<QString(const Model &)> content, EscTextStyle style, ModelTest when = {})
{
    return {TicketRow::Kind::text, std::move(content), style, std::move(when)};
}

// A label and its value, joined without a separator.
TicketRow labelled(QString label, std::optional<QString> Model::*member, EscTextStyle style, ModelTest when = {})
{
    // A missing value leaves the label standing alone. Rows that should vanish in that case need a
    // notEmpty or nonZero condition as well.
    return text([label, member](const Model &m) { return label + v(m.*member); }, style, std::move(when));
}

// For kinds that need no content function. With Kind::text it would make walk call an empty
// function.
TicketRow plain(TicketRow::Kind kind, ModelTest when = {})
{
    return {kind, {}, {}, std::move(when)};
}

// The lines of the seller's block down to the divider under the cashier, as
// receipt and gift ticket share them after their titles.
QList<TicketRow> sellerRows(std::function<QString(const Model &)> title)
{
    using K = TicketRow::Kind;
    // Name and tax number carry no condition and take their row even when empty; address,
    // telephone and email disappear when there is nothing to show.
    return {
        labelled(QString(), &Model::supplierName, styleB),
        labelled(QString(), &Model::supplierAddress, styleC, notEmpty(&Model::supplierAddress)),
        labelled(QStringLiteral("Tax No.:"), &Model::supplierAbn, styleC),
        labelled(QStringLiteral("Tel:"), &Model::supplierTelephone, styleC, notEmpty(&Model::supplierTelephone)),
        labelled(QStringLiteral("Email:"), &Model::supplierEmail, styleC, notEmpty(&Model::supplierEmail)),
        plain(K::emptyLine),
        text(std::move(title), styleB),
        text([](const Model &m) {
            return (isCredit(m) ? QStringLiteral("Credit No.:") : QStringLiteral("Invoice No.:")) + v(m.billNumber);
        }, styleC),
        labelled(QString(), &Model::billDate, styleC),
        labelled(QStringLiteral("Cashier:"), &Model::makerName, styleC),
        plain(K::divider),
        plain(K::emptyLine),
    };
}

// The customer's block and the closing notes, codes and cut, which both
// tickets print after their lines (and the receipt after its totals).
QList<TicketRow> customerRows()
{
    using K = TicketRow::Kind;
    // Shared by the weight note and the divider below it, so they appear or vanish together. The
    // note and condition blocks further down repeat their test on the divider for the same reason:
    // otherwise two dividers would follow each other.
    const ModelTest weighed = [](const Model &m) { return m.existWeight(); };
    return {
        labelled(QStringLiteral("Customer: "), &Model::cusName, styleE),
        text([](const Model &m) {
            // The telephone wins over the mobile number, and the label is printed even when both
            // are empty. The dereference is reached only when the telephone holds text.
            return QStringLiteral("Telephone: ") + (v(m.cusTelephone).isEmpty() ? v(m.cusMobile) : *m.cusTelephone);
        }, styleE),
        labelled(QStringLiteral("Address: "), &Model::cusAddress, styleE),
        labelled(QStringLiteral("Points: "), &Model::pointBalance, styleE, notEmpty(&Model::pointBalance)),
        plain(K::divider),
        text([](const Model &) { return QStringLiteral("# Weight quantity is manually entered"); }, styleE, weighed),
        plain(K::divider, weighed),
        labelled(QStringLiteral("Note: "), &Model::notes, styleE, notEmpty(&Model::notes)),
        plain(K::divider, notEmpty(&Model::notes)),
        labelled(QString(), &Model::condition, styleE, notEmpty(&Model::condition)),
        plain(K::divider, notEmpty(&Model::condition)),
        plain(K::barcode),
        plain(K::qrCode, flag(&PrintDocumentHeader::showTicketQrCode)),
        plain(K::emptyLine),
    };
}

// The receipt's block for one line: the descriptions that are switched on, the serial numbers,
// then the price text and the amount side by side, and a blank line to set off the next item.
const QList<LineRow> &receiptLineRows()
{
    using K = LineRow::Kind;
    // Built on the first call, when the styles it copies must already be initialised; it must not
    // be asked for while static objects are still being constructed.
    static const QList<LineRow> rows{
        {K::text, [](const Line &l) { return l.desc(); }, styleD, {}, {}, flag(&PrintDocumentHeader::showDesc)},
        {K::text, [](const Line &l) { return orDashes(l.materialDescription2); }, styleD, {}, {},
         flag(&PrintDocumentHeader::showDesc2)},
        {K::text, [](const Line &l) { return orDashes(l.materialDescription3); }, styleD, {}, {},
         flag(&PrintDocumentHeader::showDesc3)},
        {K::text, [](const Line &l) { return orDashes(l.materialDescription4); }, styleD, {}, {},
         flag(&PrintDocumentHeader::showDesc4)},
        {K::serials, {}, styleE, {}, {}, {}},
        {K::columns, [](const Line &l) { return l.pricePrint(); }, styleE, [](const Line &l) { return v(l.fAmount); },
         styleF, {}},
        {K::lineFeed, {}, {}, {}, {}, {}},
    };
    return rows;
}

// The gift ticket's block for one line, without price or amount. With a description "Tea", unit
// "BOX" and quantity "2", the first row reads "Tea/BOX" on the left and "2" on the right.
const QList<LineRow> &giftLineRows()
{
    using K = LineRow::Kind;
    // Fills the right column of the further descriptions, so they use the same column split as the
    // first row and line up under it.
    const auto blank = [](const Line &) { return QStringLiteral(" "); };
    static const QList<LineRow> rows{
        {K::columns, [](const Line &l) { return l.desc() + QLatin1Char('/') + v(l.unitName); }, styleD,
         [](const Line &l) { return v(l.quantity); }, styleH, flag(&PrintDocumentHeader::showDesc)},
        {K::columns, [](const Line &l) { return orDashes(l.materialDescription2); }, styleD, blank, styleH,
         flag(&PrintDocumentHeader::showDesc2)},
        {K::columns, [](const Line &l) { return orDashes(l.materialDescription3); }, styleD, blank, styleH,
         flag(&PrintDocumentHeader::showDesc3)},
        {K::columns, [](const Line &l) { return orDashes(l.materialDescription4); }, styleD, blank, styleH,
         flag(&PrintDocumentHeader::showDesc4)},
        {K::serials, {}, styleE, {}, {}, {}},
        {K::lineFeed, {}, {}, {}, {}, {}},
    };
    return rows;
}

QList<TicketRow> receiptRows()
{
    using K = TicketRow::Kind;
    // A reprint is headed by these three rows. They share one test, so a first print starts
    // directly with the seller's name.
    QList<TicketRow> rows{
        text([](const Model &) { return QStringLiteral("DUPLICATE"); }, styleA, printed),
        plain(K::divider, printed),
        plain(K::emptyLine, printed),
    };
    rows += sellerRows([](const Model &m) { return v(m.pageTitle); });
    // Compares text with text: totalDeductAmount has to be written in the format of
    // DoubleDisplay::toMoneyString, or a zero discount would not be recognised. AMOUNT and
    // DISCOUNT share the test and appear as a pair.
    const ModelTest discounted = [](const Model &m) { return m.totalDeductAmount != DoubleDisplay::toMoneyString(0); };
    rows += QList<TicketRow>{
        plain(K::lines),
        plain(K::divider),
        labelled(QStringLiteral("SUBTOTAL:"), &Model::subTotalFAmount, styleF),
        labelled(QStringLiteral("ITEM(S):"), &Model::itemsQty, styleF),
        labelled(QStringLiteral("AMOUNT:"), &Model::totalBillAmount, styleF, discounted),
        labelled(QStringLiteral("DISCOUNT:"), &Model::totalDeductAmount, styleF, discounted),
        labelled(QStringLiteral("TOTAL:"), &Model::totalFAmount, styleG),
        labelled(QStringLiteral("SAVING AMOUNT:"), &Model::totalSavingAmount, styleF,
                 notEmpty(&Model::totalSavingAmount)),
        labelled(QStringLiteral("GST INCLUDES IN TOTAL:"), &Model::totalGSTAmount, styleF),
        text([](const Model &m) { return v(m.specialChargeName) + QLatin1Char(':') + v(m.eSpecialCharge); }, styleF,
             nonZero(&Model::eSpecialCharge)),
        labelled(QStringLiteral("SURCHARGE:"), &Model::eSurcharge, styleF, nonZero(&Model::eSurcharge)),
        labelled(QStringLiteral("TIPS:"), &Model::eTips, styleF, nonZero(&Model::eTips)),
        labelled(QStringLiteral("ROUNDING:"), &Model::eRoundingAmount, styleF, nonZero(&Model::eRoundingAmount)),
        labelled(QStringLiteral("CASH OUT:"), &Model::eCashOut, styleF, nonZero(&Model::eCashOut)),
        text([](const Model &m) {
            // One row serves both kinds of bill, and the sign or size of the amount plays no part
            // in the choice of label.
            return (isCredit(m) ? QStringLiteral("Credited:") : QStringLiteral("PAID:")) + v(m.totalPaidAmount);
        }, styleF),
        text([](const Model &m) {
            return (isCredit(m) ? QStringLiteral("Credit Remaining:") : QStringLiteral("Due Amount:")) + v(m.balance);
        }, styleF),
        plain(K::divider),
        plain(K::payments, [](const Model &m) { return m.payActivityList.has_value(); }),
        labelled(QStringLiteral("Transaction:"), &Model::makeTime, styleE),
        plain(K::divider),
    };
    rows += customerRows();
    // The terminal's lines belong to this ticket, so they come before the cut; a row placed after
    // feedAndCut would print on the next piece of paper.
    rows += QList<TicketRow>{
        plain(K::eftpos, [](const Model &m) { return m.existEftpos.value_or(false); }),
        plain(K::feedAndCut),
    };
    return rows;
}

QList<TicketRow> giftRows()
{
    using K = TicketRow::Kind;
    QList<TicketRow> rows = sellerRows([](const Model &) {
        return Texts::lookup(QStringLiteral("tax_gift_print_title")).toUpper();
    });
    // The gift ticket goes from the item lines straight to the transaction time, leaving out the
    // block of totals and payments that receiptRows has here.
    rows += QList<TicketRow>{
        plain(K::lines),
        plain(K::divider),
        labelled(QStringLiteral("Transaction:"), &Model::makeTime, styleE),
    };
    rows += customerRows();
    rows += QList<TicketRow>{plain(K::feedAndCut)};
    return rows;
}

// Turns one bill line into bytes by walking the given rows. The line supplies the content and the
// model supplies the switches, which is why both are passed.
QByteArray lineBlock(const Line &line, const Model &model, const QList<LineRow> &rows, const EscPosGenerator &g)
{
    QByteArray bytes;
    for (const LineRow &row : rows) {
        // An empty condition is false in this test, so such a row is always printed. walk uses the
        // same rule.
        if (row.when && !row.when(model))
            continue;
        switch (row.kind) {
        case LineRow::Kind::text:
            bytes += g.text(row.left(line), row.leftStyle);
            break;
        // One text row for each serial number: "SN1" with quantity "2" prints as "- SN1(2)". A
        // line without serials adds nothing.
        case LineRow::Kind::serials:
            for (const StockSerialSubPrintModel &serial : line.serialItems.value_or(QList<StockSerialSubPrintModel>()))
                bytes += g.text(QStringLiteral("- ") + v(serial.serialNumber) + QLatin1Char('(')
                                    + v(serial.serialNumberQuantity) + QLatin1Char(')'),
                                row.leftStyle);
            break;
        case LineRow::Kind::columns:
            // The widths 8 and 4 add up to 12, as do the 6 and 6 of the payments row; descriptions
            // get the larger share.
            bytes += g.row({EscColumn{row.left(line), 8, row.leftStyle}, EscColumn{row.right(line), 4, row.rightStyle}});
            break;
        case LineRow::Kind::lineFeed:
            bytes += g.emptyLines(1);
            break;
        }
    }
    return bytes;
}

// Appends bytes strictly in table order, so the order of the rows is the order on paper.
// eftposLines goes in unchanged and must already be printer bytes for the same paper as the
// generator's.
QByteArray walk(const Model &model, const QList<TicketRow> &rows, const QList<LineRow> &lineRows,
                const EscPosGenerator &g, const QByteArray &eftposLines)
{
    QByteArray bytes;
    for (const TicketRow &row : rows) {
        if (row.when && !row.when(model))
            continue;
        switch (row.kind) {
        case TicketRow::Kind::text:
            bytes += g.text(row.content(model), row.style);
            break;
        case TicketRow::Kind::divider:
            bytes += g.divider();
            break;
        case TicketRow::Kind::emptyLine:
            bytes += g.emptyLines(1);
            break;
        // A model without items prints no line blocks, while the rows around them still appear.
        case TicketRow::Kind::lines:
            for (const Line &line : model.items.value_or(QList<Line>()))
                bytes += lineBlock(line, model, lineRows, g);
            break;
        // Dereferences payActivityList without a check, relying on the has_value condition that
        // receiptRows puts on this row. A value that is not an array is treated as an empty list,
        // which leaves just the blank line.
        case TicketRow::Kind::payments:
            for (const Json &payment : model.payActivityList->is_array() ? *model.payActivityList : Json::array())
                bytes += g.row({EscColumn{textOf(payment, "ssName"), 6, styleE},
                                EscColumn{NumberDisplay::toMoneyString(numberOf(payment, "payAmount")), 6, styleF}});
            bytes += g.emptyLines(1);
            break;
        case TicketRow::Kind::barcode: {
            bytes += EscTemplateHelper::tranOfSvgToByte(v(model.barCodeStr), CodePictures::barcodeWidth,
                                                        CodePictures::barcodeHeight, g);
            break;
        }
        case TicketRow::Kind::qrCode: {
            // The picture is made before anything is appended, so a missing or unusable QR code
            // leaves no divider without content behind it. The condition text depends on the
            // picture too and is not printed alone.
            const QByteArray picture =
                EscTemplateHelper::tranOfSvgToByte(v(model.qrCodeSvgStr), CodePictures::qrSize, CodePictures::qrSize, g);
            if (picture.isEmpty())
                break;
            bytes += g.divider();
            bytes += picture;
            if (!v(model.qrCodeCondition).isEmpty())
                bytes += g.text(*model.qrCodeCondition, styleE);
            break;
        }
        // A bill can be marked as paid through a terminal while no lines were handed in; leaving
        // early then avoids a divider and a blank line with nothing below.
        case TicketRow::Kind::eftpos:
            if (eftposLines.isEmpty())
                break;
            bytes += g.divider();
            bytes += g.emptyLines(1);
            bytes += eftposLines;
            break;
        case TicketRow::Kind::feedAndCut:
            // The feed has to come before the cut, so that the last printed rows have moved on
            // before the paper is cut.
            bytes += g.feed(2);
            bytes += g.cut(false);
            break;
        }
    }
    return bytes;
}

} // namespace plain_ticket
} // namespace

namespace PlainTicket {

// The table is built for the first receipt and reused until the program ends. That works because
// its rows read bill data from the model at print time; a translated text stored in it as a fixed
// label would stay in the language of the first ticket.
QByteArray receipt(const SalesOrderPrintModel &model, const EscPosGenerator &generator, const QByteArray &eftposLines)
{
    static const QList<plain_ticket::TicketRow> rows = plain_ticket::receiptRows();
    return plain_ticket::walk(model, rows, plain_ticket::receiptLineRows(), generator, eftposLines);
}

QByteArray gift(const SalesOrderPrintModel &model, const EscPosGenerator &generator)
{
    // The title is translated, so the table is made for each ticket.
    return plain_ticket::walk(model, plain_ticket::giftRows(), plain_ticket::giftLineRows(), generator, {});
}

} // namespace PlainTicket
