#include "local_setting.h"

template class RecordSchema<LocalSetting>;

const QString LocalSetting::passwordMarker = QStringLiteral("(kept in the secret store)");

namespace {

using SettingFields = Fields<LocalSetting>;

// true or the number 1; anything else false, absent included.
FieldDef<LocalSetting> plainFlag(QString key, std::optional<bool> LocalSetting::*member)
{
    return SettingFields::triState(std::move(key), member, FlagRead::trueOrOneElseFalse,
                                   FlagWrite::trueFalse)
        .absentAs(false)
        .emptyAs(false);
}

// Unset when absent or null, and written back as null, so that a round
// trip keeps the configuration's default (the idle lock stays on).
FieldDef<LocalSetting> optionalFlag(QString key, std::optional<bool> LocalSetting::*member)
{
    return SettingFields::triState(std::move(key), member, FlagRead::trueOrOneElseFalse,
                                   FlagWrite::trueFalse);
}

FieldDef<LocalSetting> printModeField()
{
    return SettingFields::custom(
        QStringLiteral("printMode"),
        [](LocalSetting &s, const Json &value) {
            if (!value.is_string())
                throw RecordFields::KindMismatch{QStringLiteral("a text"), {}};
            s.printMode = PrintTicketModeExtension::get(value.get<QString>());
        },
        // An unset mode is the text "null", which reads back as graphic.
        [](const LocalSetting &s) {
            return Json(s.printMode ? PrintTicketModeExtension::name(*s.printMode)
                                    : QStringLiteral("null"));
        },
        [](LocalSetting &s) { s.printMode = PrintTicketMode::graphic; });
}

} // namespace

const RecordSchema<LocalSetting> &LocalSetting::schema()
{
    using F = SettingFields;
    using S = LocalSetting;
    static const RecordSchema<LocalSetting> s{
        QStringLiteral("LocalSetting"),
        {
            F::text("cloudServerAddress", &S::cloudServerAddress),
            F::text("serverNodeAddress", &S::serverNodeAddress),
            F::text("merchantID", &S::merchantID),
            F::text("branchID", &S::branchID),
            F::text("identityCode", &S::identityCode),
            F::integer("lockSeconds", &S::lockSeconds),
            F::text("deptCode", &S::deptCode),
            F::text("deptName", &S::deptName),
            F::text("machineID", &S::machineID),
            F::text("machineSimpleFlag", &S::machineSimpleFlag),
            F::text("customerDisplayId", &S::customerDisplayId),
            F::text("theme", &S::theme),
            plainFlag("autoPrintTicket", &S::autoPrintTicket),
            plainFlag("autoPrintJobList", &S::autoPrintJobList),
            F::text("ticketPrinterInfo", &S::ticketPrinterInfo),
            F::text("ticketPrinterName", &S::ticketPrinterName),
            plainFlag("connectToServerNode", &S::connectToServerNode),
            plainFlag("asServerNode", &S::asServerNode),
            F::text("machineIP", &S::machineIP),
            F::integer("machinePort", &S::machinePort),
            optionalFlag("lockScreenTimeEnable", &S::lockScreenTimeEnable),
            F::number("lockScreenTime", &S::lockScreenTime),
            optionalFlag("lockPrintTimeEnable", &S::lockPrintTimeEnable),
            F::number("lockPrintTime", &S::lockPrintTime),
            optionalFlag("landscapeInvoiceEnable", &S::landscapeInvoiceEnable),
            optionalFlag("customMenuEnable", &S::customMenuEnable),
            F::text("customMenuDesktopId", &S::customMenuDesktopId),
            printModeField(),
            F::text("bindChannels", &S::bindChannels),
            F::text("bindChannelNames", &S::bindChannelNames),
            F::integer("qivBranchId", &S::qivBranchId),
            F::text("cctvClientPath", &S::cctvClientPath),
            F::text("cctvIP", &S::cctvIP),
            F::text("cctvID", &S::cctvID),
            F::text("cctvUser", &S::cctvUser),
            F::text("cctvPassword", &S::cctvPassword)
                .secretField()
                .writeWith([](const S &setting) {
                    return setting.cctvPassword ? Json(passwordMarker) : Json(nullptr);
                }),
            plainFlag("closingCashInEnable", &S::closingCashInEnable),
            F::number("closingCashInDefaultAmount", &S::closingCashInDefaultAmount),
            plainFlag("warningSoundsEnable", &S::warningSoundsEnable),
        }};
    return s;
}

namespace {
// Built at start-up so that its secret mark is known before any log line.
[[maybe_unused]] const auto &s_localSettingSchema = LocalSetting::schema();
} // namespace
