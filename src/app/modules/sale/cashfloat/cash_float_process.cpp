/*
 * Turns one stored cash entry into ticket data and bytes. Both ticket builders first call
 * ensureModel(), which reads the entry into m_model, then renewDates(), and only then lay the
 * ticket out. That order matters, because the print date they dereference is set by renewDates()
 * alone. fixedLayout() needs no process: it works on the model it is given.
 */
#include "cash_float_process.h"

#include "config/config_x_service.h"
#include "data/common/json_number.h"
#include "dataservices/cash_float_data_service.h"
#include "modules/sale/cashfloat/cash_ticket.h"
#include "utils/number_extensions.h"
#include "utils/time/brannix_date_time.h"
#include "utils/time/time_text.h"

QString CashFloatProcess::entryDate(const std::optional<QString> &opDate)
{
    if (!opDate || opDate->isEmpty())
        return QString();
    // A text without a zone is read as local time; toLocalTime() then covers one that names its
    // own offset.
    const std::optional<QDateTime> at = TimeText::tryParse(*opDate, TimeText::Zoneless::Local);
    return at ? BrannixDateTime::getSecondDetailString(at->toLocalTime()) : QString();
}

// A failed read leaves m_model empty, so the next build tries again. Once it is filled, requestID
// is no longer looked at: one process serves one entry.
QCoro::Task<bool> CashFloatProcess::ensureModel(QString requestID)
{
    if (!m_model) {
        std::optional<CashFloatPrintModel> built = co_await buildPrintDataModel(std::move(requestID));
        m_model = std::move(built);
    }
    co_return m_model.has_value();
}

// Needs a filled m_model, which it dereferences untested; call it only after ensureModel() gave
// true.
void CashFloatProcess::renewDates()
{
    m_model->formatedOpDate = entryDate(m_model->opDate);
    m_model->formatedPrintDate = CashTicket::printDateNow();
}

QCoro::Task<std::optional<CashFloatPrintModel>> CashFloatProcess::buildPrintDataModel(QString requestID)
{
    CashFloatDataService floats;
    const ApiResponse<CashFloatReq> read = co_await floats.getByIdAsync(std::move(requestID));
    if (!read.isSuccess() || !read.data)
        co_return std::nullopt;
    const CashFloatReq &entry = *read.data;
    CashFloatPrintModel model;
    const double cashIn = JsonNumbers::orZero(entry.cashIn);
    const double cashOut = JsonNumbers::orZero(entry.cashOut);
    // The cash-out side decides: in 50 and out 0 gives "Cash In", in 0 and out 20 gives "Cash
    // Out". With both at zero the title is "Cash In".
    model.pageTitle = consideredAsZero(cashOut) ? QStringLiteral("Cash In") : QStringLiteral("Cash Out");
    // Without a supplier record the heading fields stay unset and the ticket is still built.
    const std::optional<SupplierBrief> shop = co_await CashTicket::shopSupplier();
    if (shop)
        CashTicket::fillSupplier(model, *shop);
    model.staffName = entry.opUser;
    model.opDate = entry.opDate;
    model.note = entry.remark;
    // The terminal that prints, which may not be the one that stored it.
    model.machineID = configXService().machineID;
    // An entry made by the form has one side at zero, so the sum is simply its amount: 0 + 20
    // prints as 20.
    model.totalAmount = NumberDisplay::toMoneyString(
        (Decimal::fromDouble(cashIn) + Decimal::fromDouble(cashOut)).toDouble());
    co_return model;
}

QCoro::Task<PrintCommands> CashFloatProcess::buildTicketCommands(QString requestID)
{
    const bool ready = co_await ensureModel(std::move(requestID));
    if (!ready)
        co_return PrintCommands();
    renewDates();
    // The fixed layout is built on every call, as the fallback, even when a template ends up being
    // used. Template data and fallback carry the same print date.
    co_return co_await CashTicket::templateOrFixed(QString::fromLatin1(templateCode), templateType, m_model->toJson(),
                                                   fixedLayout(*m_model, *m_model->formatedPrintDate));
}

QCoro::Task<QByteArray> CashFloatProcess::buildTicketContent(QString requestID)
{
    const bool ready = co_await ensureModel(std::move(requestID));
    if (!ready)
        co_return QByteArray();
    renewDates();
    co_return fixedLayout(*m_model, *m_model->formatedPrintDate);
}

QByteArray CashFloatProcess::fixedLayout(const CashFloatPrintModel &model, const QString &printDate)
{
    using CashTicket::style;
    const EscPosGenerator g(6);
    // An unset field prints as empty text.
    const auto v = [](const std::optional<QString> &text) { return text.value_or(QString()); };
    const EscTextStyle centred = style(EscAlign::center);
    const EscTextStyle left = style(EscAlign::left);
    QByteArray bytes = g.reset();
    bytes += g.text(v(model.supplierName), style(EscAlign::center, true));
    // Address and telephone lines drop out when empty, while the name and "Tax No.:" lines are
    // written in any case.
    if (!v(model.supplierAddress).isEmpty())
        bytes += g.text(v(model.supplierAddress), centred);
    bytes += g.text(QStringLiteral("Tax No.:") + v(model.supplierAbn), centred);
    if (!v(model.supplierTelephone).isEmpty())
        bytes += g.text(QStringLiteral("Tel:") + v(model.supplierTelephone), centred);
    bytes += g.divider();
    bytes += g.text(v(model.pageTitle), style(EscAlign::center, true, true));
    bytes += g.divider();
    bytes += g.text(QStringLiteral("Total:") + v(model.totalAmount), style(EscAlign::center, true, true));
    if (!v(model.note).isEmpty()) {
        bytes += g.text(QStringLiteral(" "), left);
        bytes += g.text(QStringLiteral("Note:") + v(model.note), left);
    }
    bytes += g.text(QStringLiteral(" "), left);
    bytes += g.text(QStringLiteral("Operator:") + v(model.staffName), left);
    // Worked out from opDate again, so the layout does not depend on renewDates() having filled
    // formatedOpDate.
    bytes += g.text(QStringLiteral("Date:") + entryDate(model.opDate), left);
    bytes += g.divider();
    bytes += g.text(QStringLiteral("Print:") + printDate, centred);
    bytes += g.feed(1);
    bytes += g.cut(false);
    return bytes;
}
