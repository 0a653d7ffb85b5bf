/*
 * Runs the settings flow of the provider: it merges the given settings over the current ones, asks
 * the backend which terminals and balance account are assigned, and opens a dialog to pick
 * terminal and endpoint. Progress and failures show in the status dialog, which closes before the
 * settings dialog opens. Nothing is applied or stored until Save calls back into saveSettings.
 * Since the provider may go away during a co_await, both coroutines hold a weak reference to
 * m_alive and check it before touching members again.
 */
#include "common/clock.h"
#include "common/secret_store.h"
#include "utils/local_storage.h"
#include "utils/logger.h"
#include "vendors/adyen/adyen_provider.h"
#include "vendors/adyen/adyen_settings_dialog.h"

namespace payment::adyen {

namespace {
namespace adyen_provider_config {

// Null, an absent key and a map that is no object all read as empty. Other non-string values come
// back as JSON text, so a branchId of 42 gives "42".
QString textOf(const Json &map, const char *key)
{
    const auto it = map.is_object() ? map.find(key) : map.end();
    if (it == map.end() || it->is_null())
        return QString();
    return it->is_string() ? it->get<QString>() : PosJson::dump(*it);
}

} // namespace adyen_provider_config
} // namespace

// Completes when the settings dialog has been opened or the flow has stopped, not when the user
// has saved.
QCoro::Task<> AdyenProvider::config(QPointer<QWidget> context, ConfigureDone done, Json settings)
{
    // The dialog applies its settings itself.
    Q_UNUSED(done);
    co_await runConfig(context, std::move(settings));
}

QCoro::Task<> AdyenProvider::runConfig(QPointer<QWidget> context, Json settings)
{
    using adyen_provider_config::textOf;
    const std::weak_ptr<bool> alive = m_alive;
    showDisplayUI(context, false);
    co_await clockDelay(1000);
    if (alive.expired())
        co_return;
    // Works on a copy, so a flow that stops early leaves m_adyen as it was.
    Settings pending = m_adyen;
    // A given object replaces all seven texts, so a key it lacks empties the stored value and may
    // stop the flow below. poiId and domain keep their stored values.
    if (settings.is_object()) {
        pending.merchantId = textOf(settings, "merchantId");
        pending.branchId = textOf(settings, "branchId");
        pending.token = textOf(settings, "token");
        pending.posStoreId = textOf(settings, "posStoreId");
        pending.version = textOf(settings, "version");
        pending.appName = textOf(settings, "appName");
        pending.saleId = textOf(settings, "posId");
    }
    // Captures this, so after a co_await it may be called only once alive has been checked.
    const auto fail = [this](const QString &message) {
        if (m_dialog)
            m_dialog->updateDisplayUI(message, false, true);
    };
    if (pending.merchantId.isEmpty() || pending.branchId.isEmpty() || pending.token.isEmpty() ||
        pending.saleId.isEmpty() || pending.posStoreId.isEmpty()) {
        LogHelper::instance().error(QStringLiteral("Adyen settings lack a member"));
        fail(genericText);
        co_return;
    }
    AdyenBackendClient::TerminalsAndBalanceAccount assigned;
    try {
        assigned = co_await m_backend.fetchTerminalsAndBalanceAccount(pending);
    } catch (const std::exception &error) {
        // A failed request can also end after the provider is gone, so the check comes before fail
        // touches m_dialog.
        if (alive.expired())
            co_return;
        LogHelper::instance().error(QStringLiteral("Adyen terminals not fetched"),
                                    exceptionText(error));
        fail(genericText);
        co_return;
    }
    if (alive.expired())
        co_return;
    pending.balanceAccountId = assigned.balanceAccountId;
    if (pending.balanceAccountId.isEmpty()) {
        fail(noBalanceAccountText);
        co_return;
    }
    if (assigned.terminalIds.isEmpty()) {
        fail(noTerminalText);
        co_return;
    }
    // A stored terminal that is no longer assigned is dropped; the empty id then preselects "Not
    // Set" in the dialog.
    if (!pending.poiId.isEmpty() && !assigned.terminalIds.contains(pending.poiId))
        pending.poiId.clear();
    const bool dev = environment() == QLatin1String("dev");
    // Keeps the stored endpoint in line with the environment: dev forces the test endpoint, and
    // elsewhere a stored test endpoint becomes liveAu while a stored liveApse stays. An empty
    // domain gets its default further down.
    if (!pending.domain.isEmpty()) {
        if (dev)
            pending.domain = m_endpoints.terminalTest;
        else if (pending.domain == m_endpoints.terminalTest)
            pending.domain = m_endpoints.terminalLiveAu;
    }
    if (m_dialog)
        m_dialog->closeDisplayUI();

    using Choice = AdyenSettingsDialog::Choice;
    QList<Choice> terminals;
    for (const QString &id : assigned.terminalIds)
        terminals.append(Choice{id, id});
    terminals.append(Choice{QStringLiteral("Not Set"), QString()});
    QList<Choice> environments;
    if (dev) {
        environments.append(Choice{QStringLiteral("Dev"), m_endpoints.terminalTest});
    } else {
        environments.append(Choice{QStringLiteral("Live AU"), m_endpoints.terminalLiveAu});
        environments.append(Choice{QStringLiteral("Live APSE"), m_endpoints.terminalLiveApse});
    }
    const QString domain = !pending.domain.isEmpty() ? pending.domain
                           : dev                     ? m_endpoints.terminalTest
                                                     : m_endpoints.terminalLiveAu;
    // Replacing an earlier dialog destroys it, which closes its modal before the new one opens.
    m_settingsDialog = std::make_unique<AdyenSettingsDialog>(
        terminals, environments, domain, pending.poiId,
        [this, pending](const QString &chosenDomain, const QString &terminalId) {
            // The captured pending is const here, so the picks go into a copy that also carries
            // the checked ids and the balance account.
            Settings saved = pending;
            saved.domain = chosenDomain;
            saved.poiId = terminalId;
            (void)saveSettings(saved);
        });
    m_settingsDialog->open(context);
}

// Takes the settings by value because the caller drops the task, and its own copy ends while this
// coroutine may still be suspended.
QCoro::Task<> AdyenProvider::saveSettings(Settings settings)
{
    const std::weak_ptr<bool> alive = m_alive;
    try {
        // The token goes to the SecretStore on its own; if that fails, the error is logged and the
        // other settings are still applied and stored.
        SecretStore::instance().write(AdyenSecrets::token(), settings.token);
    } catch (const std::exception &error) {
        LogHelper::instance().error(QStringLiteral("Adyen token not kept"), exceptionText(error));
    }
    // Applied before the first co_await, while this is certain to be valid.
    useSettings(settings);
    if (LocalStorage::instance().isInitialised())
        co_await LocalStorage::instance().setJSON(Settings::storageKey, settings.toJson());
    if (alive.expired())
        co_return;
    LogHelper::instance().info(QStringLiteral("Adyen settings saved"));
}

} // namespace payment::adyen
