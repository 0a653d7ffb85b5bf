/*
 * Checks the typed settings one rule at a time and answers with the first refusal, a field name
 * paired with a text key, or nothing when all rules pass. validateConfiguration goes through the
 * general fields and ends in validateNodeRole, which can also run alone; validateCctv is a
 * separate chain for the camera fields. The value readers lockTime and port both convert and
 * judge: an empty optional means refused, while blank text gives a default. Nothing here keeps
 * state or changes the entries, so callers get no trimmed or converted text back.
 */
#include "configuration_validator.h"

#include "utils/decimal.h"
#include "utils/strict_number.h"
#include "utils/ipv4_address.h"

#include <QHostAddress>
#include <QUrl>


namespace {

ConfigurationFailure failure(const char *field, const char *key)
{
    return {QString::fromLatin1(field), QString::fromLatin1(key)};
}

bool isLoopbackHost(const QString &host)
{
    if (host.compare(QLatin1String("localhost"), Qt::CaseInsensitive) == 0)
        return true;
    const QHostAddress address(host);
    return !address.isNull() && address.isLoopback();
}

bool isAmount(const QString &text)
{
    // Blank passes as "not given"; "0" is the lowest amount accepted.
    if (text.trimmed().isEmpty())
        return true;
    const std::optional<Decimal> amount = StrictNumber::readTyped(text, true);
    return amount && amount->sign() >= 0;
}

} // namespace

bool ConfigurationValues::isServerAddress(const QString &text)
{
    const QUrl url(text.trimmed(), QUrl::StrictMode);
    if (!url.isValid() || url.host().isEmpty() || !url.userInfo().isEmpty())
        return false;
    const QString scheme = url.scheme().toLower();
    return scheme == QLatin1String("https") || (scheme == QLatin1String("http") && isLoopbackHost(url.host()));
}

std::optional<double> ConfigurationValues::lockTime(const QString &text)
{
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return 5.0;
    const std::optional<Decimal> minutes = StrictNumber::readTyped(trimmed);
    // Callers must test for a missing value, not for zero: an optional holding 0.0 still counts as
    // present.
    if (!minutes)
        return std::nullopt;
    return minutes->toDouble();
}

std::optional<qint64> ConfigurationValues::port(const QString &text)
{
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return defaultPort;
    bool ok = false;
    const qint64 value = trimmed.toLongLong(&ok, 10);
    // The range check runs on the 64-bit value, so "65536" is refused rather than wrapped to 0.
    if (!ok || value < 1 || value > 65535)
        return std::nullopt;
    return value;
}

// The order of the checks decides which field is reported when several are wrong, so a new rule
// belongs at its field's place on the screen.
std::optional<ConfigurationFailure> validateConfiguration(const ConfigurationEntries &e)
{
    namespace F = ConfigurationFields;
    if (e.serverAddress.trimmed().isEmpty())
        return failure(F::serverAddress, "server_address_empty");
    if (!ConfigurationValues::isServerAddress(e.serverAddress))
        return failure(F::serverAddress, "server_address_invalid");
    if (e.merchant.trimmed().isEmpty())
        return failure(F::merchant, "merchant_empty");
    if (!ConfigurationValues::lockTime(e.lockScreenTime))
        return failure(F::lockScreenTime, "lock_time_invalid");
    if (!ConfigurationValues::lockTime(e.lockPrintTime))
        return failure(F::lockPrintTime, "lock_time_invalid");
    if (!isAmount(e.closingCashInAmount))
        return failure(F::closingCashInAmount, "closing_cash_in_invalid");
    return validateNodeRole(e);
}

std::optional<ConfigurationFailure> validateNodeRole(const ConfigurationEntries &e)
{
    namespace F = ConfigurationFields;
    // The two roles are tested independently: with both flags set, the machine's own port and
    // address are checked before the chosen node.
    if (e.asServerNode) {
        if (!ConfigurationValues::port(e.machinePort))
            return failure(F::machinePort, "machine_port_invalid");
        if (!e.ipDetected && !isIpv4Address(e.machineIP.trimmed()))
            return failure(F::machineIP, "input_ip_valid");
    }
    if (e.connectToServerNode && e.serverNodeAddress.trimmed().isEmpty())
        return failure(F::serverNode, "server_node_not_chosen");
    if (e.connectToServerNode && e.pairingNeeded && e.nodePairingCode.trimmed().isEmpty())
        return failure(F::nodePairingCode, "node_pairing_invalid");
    return std::nullopt;
}

std::optional<ConfigurationFailure> validateCctv(const CctvEntries &e, bool passwordStored)
{
    if (e.clientPath.trimmed().isEmpty())
        return failure("path", "input_cctv_path");
    if (!isIpv4Address(e.ip.trimmed()))
        return failure("ip", "input_ip_valid");
    if (e.user.trimmed().isEmpty())
        return failure("user", "input_cctv_user");
    // The password is not trimmed, unlike the other fields, so spaces count as typed characters.
    if (e.password.isEmpty() && !passwordStored)
        return failure("password", "input_cctv_password");
    return std::nullopt;
}
