/*
 * Registers the device with the cloud under a department and sets its role: server node, client of
 * a node, or neither. showRegisterPage() has the user verified, loads the lists and opens the
 * page. registerDevice() then checks the choices, imports a pairing code where one is needed,
 * binds the record and passes it to fillMachineInfo() before save(). It looks up the choices in
 * m_depts and m_serverNodes, so the refresh methods must have filled these for the selected
 * department.
 */
#include "configuration_controller.h"

#include "api_server/node_identity.h"
#include "api_server/server_node.h"
#include "common/logging/log_util.h"
#include "common/secret_store.h"
#include "config/infrastructure_options.h"
#include "config/config_x_service.h"
#include "dataservices/application/pub_data_service.h"
#include "dataservices/model/gy/machine_query.h"
#include "event_bus/event_bus_util.h"
#include "event_bus/infrastructure_events.h"
#include "startup/infra_global.h"
#include "utils/text_tables.h"

namespace {

// Stands in wherever a port is missing, so that the node's label, its address and the stored
// record agree.
constexpr qint64 defaultNodePort = ConfigurationValues::defaultPort;

// The node is reached over TLS only, pinned to its certificate.
QString nodeAddress(const QString &ip, std::optional<qint64> port)
{
    // The cast keeps only the low 16 bits, so a port has to lie within 0 to 65535 before it gets
    // here.
    return ServerNode::nodeAddress(ip, quint16(port.value_or(defaultNodePort)));
}

// Joins the codes for the record or the labels for display. refreshSalesChannel() and
// fillMachineInfo() split the codes at the comma again, so a code must not contain one.
QString joined(const QList<ConfigurationChoice> &choices, bool labels)
{
    QStringList parts;
    for (const ConfigurationChoice &c : choices)
        parts << (labels ? c.label : c.value);
    return parts.join(QLatin1Char(','));
}

} // namespace

// Common end of the refresh methods: it gives true only when the controller is alive and no error
// was caught, and refreshes only then. The arguments are taken by value so that they live in this
// coroutine's frame while the message is open.
QCoro::Task<bool> ConfigurationController::endRefresh(QString failure, std::shared_ptr<bool> alive)
{
    if (!*alive)
        co_return false;
    if (!failure.isEmpty()) {
        co_await m_dialogs->message(failure, QString());
        co_return false;
    }
    refresh();
    co_return true;
}

// Switching one role on switches the other off. Switching it off leaves the other alone, so a
// device may have neither role.
void ConfigurationController::setAsServerNode(bool on)
{
    state.asServerNode = on;
    if (on)
        state.connectToServerNode = false;
    refresh();
}

void ConfigurationController::setConnectToServerNode(bool on)
{
    state.connectToServerNode = on;
    if (on)
        state.asServerNode = false;
    refresh();
}

// A client needs a code when it holds no pin, or when the address is neither the stored node's nor
// the one just paired. With A stored and B chosen a code is needed; once it is imported,
// m_pairedAddress is B, and a repeat after a failed bind needs none.
bool ConfigurationController::pairingNeeded(const QString &address) const
{
    if (!state.connectToServerNode)
        return false;
    if (!SecretStore::instance().read(NodeIdentity::clientPinKey))
        return true;
    return address != m_stored.serverNodeAddress.value_or(QString()) && address != m_pairedAddress;
}

// Gives at most the first eight characters of the pin, and an empty text when none is stored.
QString ConfigurationController::pairedPin() const
{
    return SecretStore::instance().read(NodeIdentity::clientPinKey).value_or(QString()).left(8);
}

QString ConfigurationController::serverNodeRowAddress() const
{
    // What registration will publish: the typed fields until then.
    const QString ip = state.ipDetected ? state.machineIP : texts.machineIP.trimmed();
    if (ip.isEmpty())
        return QString();
    // Port text that yields no port makes nodeAddress() use the default port.
    return nodeAddress(ip, ConfigurationValues::port(texts.machinePort));
}

QCoro::Task<> ConfigurationController::showNodePairing()
{
    std::shared_ptr<bool> alive = m_alive;
    // The text lets a terminal read and write the shop's data: asked anew each time.
    const std::optional<LoginResp> user = co_await m_dialogs->verifyUser();
    if (!*alive || !user)
        co_return;
    QString exported;
    QString failure;
    try {
        // Exported only once a user has been verified. The export can throw; the error is then
        // shown and the pairing dialog does not open.
        exported = NodeIdentity::exportForClients(SecretStore::instance());
    } catch (const std::exception &e) {
        failure = QString::fromUtf8(e.what());
    }
    if (!failure.isEmpty()) {
        co_await m_dialogs->message(failure, Texts::lookup("error"));
        co_return;
    }
    co_await m_dialogs->nodePairing(exported);
}

// Takes over a user who was verified elsewhere, so that showRegisterPage() need not ask again.
// Without a user the state stays as it was; an earlier verification is not withdrawn.
void ConfigurationController::setVerifiedUser(const std::optional<LoginResp> &user)
{
    if (!user)
        return;
    state.verified = true;
    m_verifiedMerchant = user->merchantID.value_or(QString());
    state.systemUser = user->userCode.value_or(QString()) == QLatin1String("system");
}

// Asks for a user only while the state is not verified, and loads the lists before the page opens,
// so the page finds its choices filled. A cancelled verification or a failed load ends here
// without opening it.
QCoro::Task<> ConfigurationController::showRegisterPage()
{
    std::shared_ptr<bool> alive = m_alive;
    EventBusUtil::fire(InfraOptionRelateChangedEvent());
    if (!state.verified) {
        const std::optional<LoginResp> user = co_await m_dialogs->verifyUser();
        if (!*alive || !user)
            co_return;
        state.verified = true;
        texts.merchant = user->merchantID.value_or(QString());
        // The user code "system" is treated apart: registerDevice() lets it go on without a
        // machine, and refreshServerNode() also matches a node by address for it.
        state.systemUser = user->userCode.value_or(QString()) == QLatin1String("system");
        refresh();
    }
    m_dialogs->setLoading(true);
    const bool loaded = co_await refreshDeptInfo();
    if (!*alive)
        co_return;
    // Switched off before the result is tested, so a failed load does not leave the loading
    // display on. refreshDeptInfo() has shown its own message by then.
    m_dialogs->setLoading(false);
    if (!loaded)
        co_return;
    co_await m_dialogs->registration(this);
    // Read again once the page is closed, because the next registration takes this value as the
    // situation before it.
    if (*alive)
        state.allowLocalCache = configXService().allowLocalCache();
}

// Loads the departments, preselects the running one with its channels and free machines, and then
// runs the three narrower refreshes. Their results are ignored: they show their own messages, and
// on a device without a department they return false at once, which must not keep the page from
// opening.
QCoro::Task<bool> ConfigurationController::refreshDeptInfo()
{
    std::shared_ptr<bool> alive = m_alive;
    QString failure;
    try {
        PubDataService pub;
        const ApiResponse<QList<DeptBrief>> answer = co_await pub.cloudListAllDeptsForPub();
        if (!*alive)
            co_return false;
        if (!answer.hasSuccessData()) {
            const QString text = answer.message;
            co_await m_dialogs->message(text, QString());
            co_return false;
        }
        m_depts = *answer.data;
        state.deptItems = {{QString(), QString()}};
        for (const DeptBrief &dept : m_depts)
            state.deptItems.push_back({dept.deptCode.value_or(QString()), dept.deptName.value_or(QString())});
        const QString current = configXService().deptCode;
        // Points into m_depts and is not used after the next co_await, since the list could be
        // replaced during the suspension. The first department with the code wins.
        const DeptBrief *found = nullptr;
        for (const DeptBrief &dept : m_depts)
            if (!found && dept.deptCode.value_or(QString()) == current)
                found = &dept;
        if (found) {
            state.selectedDeptCode = found->deptCode.value_or(QString());
            const QList<SalesChannelBrief> channels = found->salesChannelList.value_or(QList<SalesChannelBrief>());
            if (!channels.isEmpty()) {
                state.salesChannels.clear();
                for (const SalesChannelBrief &c : channels)
                    state.salesChannels.push_back({c.channelCode.value_or(QString()), c.channelName.value_or(QString())});
            }
            const QString device = co_await configXService().getDeviceId();
            if (!*alive)
                co_return false;
            // The cloud is asked for free machines by department and device id, so without an id
            // the load ends here with a message.
            if (device.isEmpty()) {
                co_await m_dialogs->message(Texts::lookup("deviceID_cannot_empty"), QString());
                co_return false;
            }
            const QString dept = state.selectedDeptCode;
            const ApiResponse<QList<MachineBrief>> free = co_await pub.cloudListNotUseAllMachine(dept, device);
            if (!*alive)
                co_return false;
            if (free.isSuccess()) {
                state.machineItems = {{QString(), QString()}};
                for (const MachineBrief &m : free.data.value_or(QList<MachineBrief>()))
                    state.machineItems.push_back({m.machineID.value_or(QString()), m.machineID.value_or(QString())});
            }
        }
        (void)co_await refreshMachine();
        (void)co_await refreshSalesChannel();
        (void)co_await refreshServerNode();
    } catch (const std::exception &e) {
        failure = QString::fromUtf8(e.what());
    }
    const bool done = co_await endRefresh(failure, alive);
    co_return done;
}

// Loads the machines the cloud offers this device in the selected department and checks the chosen
// machine against them. Without a department it returns false and leaves the list alone.
QCoro::Task<bool> ConfigurationController::refreshMachine()
{
    std::shared_ptr<bool> alive = m_alive;
    if (state.selectedDeptCode.isEmpty())
        co_return false;
    QString failure;
    try {
        const QString device = co_await configXService().getDeviceId();
        const QString dept = state.selectedDeptCode;
        PubDataService pub;
        const ApiResponse<QList<MachineBrief>> answer = co_await pub.cloudListNotUseAllMachine(dept, device);
        if (!*alive)
            co_return false;
        if (!answer.hasSuccessData()) {
            const QString text = answer.message;
            co_await m_dialogs->message(text, QString());
            co_return false;
        }
        m_machines = *answer.data;
        state.machineItems.clear();
        // A single machine already bound to this device is chosen at once, and the list gets no
        // "please select" row. In the other cases that row comes first, and an earlier choice
        // stays if it is still listed.
        const bool onlyOurs = m_machines.size() == 1 && m_machines.first().deviceID.value_or(QString()) == device;
        if (onlyOurs)
            state.machineId = m_machines.first().machineID.value_or(QString());
        else
            state.machineItems.push_back({QString(), Texts::lookup("please_select_item")});
        for (const MachineBrief &m : m_machines)
            state.machineItems.push_back({m.machineID.value_or(QString()), m.machineID.value_or(QString())});
        const MachineBrief *chosen = nullptr;
        for (const MachineBrief &m : m_machines)
            if (!chosen && m.machineID.value_or(QString()) == state.machineId)
                chosen = &m;
        // A choice the new list does not hold is cleared together with the node that went with it.
        // A listed machine that names a node brings that node's device id along; one that names
        // none leaves the node choice as it is.
        if (!chosen) {
            state.machineId.clear();
            state.serverNodeDeviceId.clear();
        } else if (!chosen->serverNodeDeviceID.value_or(QString()).isEmpty()) {
            state.serverNodeDeviceId = *chosen->serverNodeDeviceID;
        }
    } catch (const std::exception &e) {
        failure = QString::fromUtf8(e.what());
    }
    const bool done = co_await endRefresh(failure, alive);
    co_return done;
}

// Works from the departments already in m_depts and asks the cloud nothing, so refreshDeptInfo()
// must have loaded them.
QCoro::Task<bool> ConfigurationController::refreshSalesChannel()
{
    if (state.selectedDeptCode.isEmpty())
        co_return false;
    state.salesChannels.clear();
    state.selectedChannels.clear();
    for (const DeptBrief &dept : m_depts) {
        if (dept.deptCode.value_or(QString()) != state.selectedDeptCode)
            continue;
        for (const SalesChannelBrief &c : dept.salesChannelList.value_or(QList<SalesChannelBrief>()))
            state.salesChannels.push_back({c.channelCode.value_or(QString()), c.channelName.value_or(QString())});
        // The stored channels are selected only when the stored department is the selected one,
        // since they were bound for that department. With "A,C" stored and A and B on offer, only
        // A is selected.
        const QString bound = localSetting.bindChannels.value_or(QString());
        if (localSetting.deptCode.value_or(QString()) == state.selectedDeptCode && !bound.isEmpty())
            for (const QString &code : bound.split(QLatin1Char(',')))
                for (const ConfigurationChoice &option : state.salesChannels)
                    if (option.value == code)
                        state.selectedChannels.push_back(option);
        break;
    }
    refresh();
    co_return true;
}

// Lists the department's machines that are flagged as server nodes and finds the one to preselect.
// The full records stay in m_serverNodes, where registerDevice() later takes the chosen node's
// address and port from.
QCoro::Task<bool> ConfigurationController::refreshServerNode()
{
    std::shared_ptr<bool> alive = m_alive;
    if (state.selectedDeptCode.isEmpty())
        co_return false;
    QString failure;
    try {
        MachineQuery query;
        query.deptCode = state.selectedDeptCode;
        query.asServerNode = true;
        PubDataService pub;
        const ApiResponse<PagerRecord<MachineBrief>> answer = co_await pub.cloudListPagerMachine(query);
        if (!*alive)
            co_return false;
        if (!answer.hasSuccessData()) {
            const QString text = answer.message;
            co_await m_dialogs->message(text, QString());
            co_return false;
        }
        m_serverNodes = answer.data->recordList.value_or(QList<MachineBrief>());
        state.serverNodeItems = {{QString(), Texts::lookup("please_select_item")}};
        QString chosen;
        bool matched = false;
        for (const MachineBrief &node : m_serverNodes) {
            // A node without an address gets no row, since a client could not be pointed at it.
            const QString ip = node.machineIP.value_or(QString());
            if (ip.isEmpty())
                continue;
            const QString device = node.deviceID.value_or(QString());
            state.serverNodeItems.push_back(
                {device, QStringLiteral("%1(%2:%3)")
                             .arg(node.machineID.value_or(QString()), ip)
                             .arg(node.machinePort.value_or(defaultNodePort))});
            // The device id decides. For the system user it is enough that the configured node
            // address contains this node's ip. The first match in the cloud's order is taken.
            const bool matches = device == state.serverNodeDeviceId ||
                                 (state.systemUser && state.serverNodeAddress.contains(ip));
            if (!matched && matches) {
                matched = true;
                chosen = device;
            }
        }
        // Also assigned when nothing matched, so a node that is no longer listed does not stay
        // chosen.
        state.serverNodeDeviceId = chosen;
    } catch (const std::exception &e) {
        failure = QString::fromUtf8(e.what());
    }
    const bool done = co_await endRefresh(failure, alive);
    co_return done;
}

QCoro::Task<> ConfigurationController::chooseDepartment(QString deptCode)
{
    std::shared_ptr<bool> alive = m_alive;
    // Set before the refreshes start, because all three read the department from the state and not
    // from a parameter.
    state.selectedDeptCode = deptCode;
    // A terminal not set up yet names itself to the cloud by the chosen
    // department; the options are derived again when the screen closes.
    if (configXService().deptCode.isEmpty())
        infraOptions().deptCode = deptCode;
    m_dialogs->setLoading(true);
    (void)co_await refreshServerNode();
    (void)co_await refreshSalesChannel();
    (void)co_await refreshMachine();
    if (*alive)
        m_dialogs->setLoading(false);
}

// Binds the device and takes the accepted record over. False means it stopped before save(), be it
// for a missing choice, a refusal or an error; true means the record was taken over, even if
// save() then reported false. The node role and the pairing code are checked before the cloud is
// asked to bind.
QCoro::Task<bool> ConfigurationController::registerDevice()
{
    std::shared_ptr<bool> alive = m_alive;
    // Only the system user may go on without a machine.
    if (!state.systemUser && state.machineId.isEmpty())
        co_return false;
    const QString device = co_await configXService().getDeviceId();
    if (!*alive)
        co_return false;
    if (device.isEmpty()) {
        co_await m_dialogs->message(Texts::lookup("deviceID_cannot_empty"), QString());
        co_return false;
    }
    const DeptBrief *dept = nullptr;
    for (const DeptBrief &d : m_depts)
        if (!dept && d.deptCode.value_or(QString()) == state.selectedDeptCode)
            dept = &d;
    if (!dept)
        co_return false;
    // Copied, because dept points into m_depts and that list could be replaced during the awaits
    // below.
    const DeptBrief chosenDept = *dept;
    std::optional<MachineBrief> node;
    if (state.connectToServerNode)
        for (const MachineBrief &n : m_serverNodes)
            if (!node && n.deviceID.value_or(QString()) == state.serverNodeDeviceId)
                node = n;
    // Filled in before entries() is called, so the default port appears in the field as if it had
    // been typed.
    if (state.asServerNode && texts.machinePort.trimmed().isEmpty())
        texts.machinePort = QString::number(defaultNodePort);
    if (!state.ipDetected)
        state.machineIP = texts.machineIP.trimmed();
    // A node id that is not in the loaded list counts as not chosen, so a client is not bound to a
    // node whose address is unknown here.
    if (state.connectToServerNode && !node) {
        co_await m_dialogs->message(Texts::lookup("server_node_not_chosen"), QString());
        co_return false;
    }
    // A node needs a port and an address it can be reached on; a client the
    // pairing code of a node it has no pin for.
    ConfigurationEntries role = entries();
    if (node)
        role.serverNodeAddress = nodeAddress(node->machineIP.value_or(QString()), node->machinePort);
    // Depends on the address set just above. With no node it is false, and validateNodeRole() is
    // told that no code is required.
    role.pairingNeeded = node && pairingNeeded(role.serverNodeAddress);
    role.nodePairingCode = texts.nodePairingCode;
    if (const std::optional<ConfigurationFailure> refused = validateNodeRole(role)) {
        const QString field = refused->field;
        const QString refusal = Texts::lookup(refused->key);
        emit focusField(field);
        co_await m_dialogs->message(refusal, QString());
        co_return false;
    }
    if (role.pairingNeeded) {
        // Kept before the bind: a refused text binds nothing and stores nothing.
        bool imported = true;
        try {
            NodeIdentity::importOnClient(texts.nodePairingCode, SecretStore::instance(), infraOptions());
        } catch (const std::exception &e) {
            logI(QStringLiteral("configuration: the pairing code is refused"), e);
            imported = false;
        }
        // Emptied whether the code was accepted or not, so a refused one has to be entered anew.
        texts.nodePairingCode.clear();
        if (!imported) {
            emit focusField(QString::fromLatin1(ConfigurationFields::nodePairingCode));
            co_await m_dialogs->message(Texts::lookup("node_pairing_invalid"), QString());
            co_return false;
        }
        // Remembers the node the pin now belongs to. If the bind below fails, pairingNeeded()
        // recognises the address and the next attempt does not ask for the emptied code.
        m_pairedAddress = role.serverNodeAddress;
    }

    MachineBrief record;
    record.machineID = state.machineId;
    record.deviceID = device;
    record.deptCode = chosenDept.deptCode;
    record.asServerNode = state.asServerNode;
    record.machineIP = state.machineIP;
    record.machinePort = ConfigurationValues::port(texts.machinePort).value_or(defaultNodePort);
    record.connectToServerNode = state.connectToServerNode;
    if (node) {
        record.serverNodeDeviceID = node->deviceID;
        record.serverNodeMachineID = node->machineID;
        record.serverNodeIP = node->machineIP;
    }
    record.serverNodePort = node ? node->machinePort.value_or(defaultNodePort) : defaultNodePort;
    // The now hook supplies the time when it is set. toUTC() covers a hook that answers in local
    // time, so the record is stamped in UTC either way.
    const QDateTime at = now ? now() : QDateTime::currentDateTimeUtc();
    record.updateAt = at.toUTC().toString(Qt::ISODateWithMs);
    // With no channel selected the field stays unset, so the record carries no channel codes.
    if (!state.selectedChannels.isEmpty())
        record.bindChannels = joined(state.selectedChannels, false);

    // Taken before the registration changes the settings. At the end the sync event is fired only
    // if the local cache was not allowed at this point.
    const bool localBefore = state.allowLocalCache;
    m_dialogs->setLoading(true);
    QString failure;
    try {
        if (!state.systemUser || !state.machineId.isEmpty()) {
            PubDataService pub;
            const ApiResponse<MachineBrief> bound = co_await pub.cloudRegisterMachine(record);
            if (!*alive)
                co_return false;
            if (!bound.isSuccess()) {
                m_dialogs->setLoading(false);
                const QString text = bound.message;
                co_await m_dialogs->message(text, QString());
                co_return false;
            }
            // The cloud's version replaces the one sent, so what it filled in or changed is what
            // gets stored. An answer without data leaves the sent record in use.
            if (bound.data)
                record = *bound.data;
        } else {
            // The system user without a machine is not bound in the cloud. The record takes the
            // fixed name "System", which is added to the machine list only if it is not there yet,
            // so a second registration makes no duplicate row.
            record.machineID = QStringLiteral("System");
            record.deviceID = QStringLiteral("System");
            state.machineId = QStringLiteral("System");
            bool listed = false;
            for (const ConfigurationChoice &c : state.machineItems)
                listed = listed || c.value == QLatin1String("System");
            if (!listed)
                state.machineItems.push_back({QStringLiteral("System"), QStringLiteral("System")});
        }
        texts.deptName = chosenDept.deptName.value_or(QString());
        localSetting.deptName = texts.deptName;
        state.deptName = texts.deptName;
        localSetting.branchID = chosenDept.branchID;
        localSetting.qivBranchId = chosenDept.qivID;
        if (state.selectedChannels.isEmpty()) {
            localSetting.bindChannelNames.reset();
            state.bindChannelNames.clear();
        } else {
            // Only the labels are kept here; the codes are stored from the record in
            // fillMachineInfo().
            localSetting.bindChannelNames = joined(state.selectedChannels, true);
            state.bindChannelNames = *localSetting.bindChannelNames;
        }
        fillMachineInfo(record);
    } catch (const std::exception &e) {
        failure = QString::fromUtf8(e.what());
    }
    if (!*alive)
        co_return false;
    m_dialogs->setLoading(false);
    if (!failure.isEmpty()) {
        logE(QStringLiteral("configuration: the device is not registered"), failure);
        co_await m_dialogs->message(failure, QString());
        co_return false;
    }
    // Reached only when the record was taken over without an error. If saving gives false, the
    // success message is left out, but the method still returns true.
    const bool saved = co_await save();
    if (!*alive)
        co_return true;
    if (saved)
        co_await m_dialogs->message(Texts::lookup("processed_success"), QString());
    if (!localBefore)
        EventBusUtil::fire(AccInformationSyncEvent());
    co_return true;
}

// Copies a bound record into the stored settings, the running configuration and the screen's
// state, so the three agree before save(). Absent values get defaults, such as "P" for the flag
// and the default node port.
void ConfigurationController::fillMachineInfo(const MachineBrief &m)
{
    localSetting.deptCode = m.deptCode.value_or(QString());
    localSetting.machineID = m.machineID.value_or(QString());
    localSetting.machineSimpleFlag = m.simpleFlag.value_or(QStringLiteral("P"));
    localSetting.asServerNode = m.asServerNode;
    localSetting.machineIP = m.machineIP.value_or(QString());
    localSetting.machinePort = m.machinePort.value_or(defaultNodePort);
    localSetting.connectToServerNode = m.connectToServerNode;
    localSetting.bindChannels = m.bindChannels.value_or(QString());

    ConfigXService &running = configXService();
    running.deviceId = m.deviceID;
    running.machineID = m.machineID.value_or(QString());

    QString address;
    // A client's address comes from the node named in its record. A record flagged as both client
    // and node that names no node ip points at its own address. For a device that is no client
    // only the state's address is emptied; the stored one is not written.
    if (m.connectToServerNode) {
        if (m.serverNodeIP.value_or(QString()).isEmpty() && m.asServerNode)
            address = nodeAddress(m.machineIP.value_or(QString()), m.machinePort);
        else
            address = nodeAddress(m.serverNodeIP.value_or(QString()), m.serverNodePort);
        localSetting.serverNodeAddress = address;
    }

    state.machineId = m.machineID.value_or(QString());
    texts.machineIP = m.machineIP.value_or(QString());
    texts.machinePort = QString::number(m.machinePort.value_or(defaultNodePort));
    state.connectToServerNode = m.connectToServerNode;
    state.asServerNode = m.asServerNode;
    state.machinePort = m.machinePort.value_or(defaultNodePort);
    state.serverNodeAddress = m.connectToServerNode ? address : QString();

    const QString codes = m.bindChannels.value_or(QString());
    // The selection is rebuilt from the record's codes, and a code without an option is dropped.
    // When no options are loaded or the record has no codes, the current selection stays.
    if (!state.salesChannels.isEmpty() && !codes.isEmpty()) {
        state.selectedChannels.clear();
        for (const QString &code : codes.split(QLatin1Char(',')))
            for (const ConfigurationChoice &option : state.salesChannels)
                if (option.value == code)
                    state.selectedChannels.push_back(option);
    }
    bool listed = false;
    for (const MachineBrief &n : m_serverNodes)
        listed = listed || n.deviceID.value_or(QString()) == m.serverNodeDeviceID.value_or(QString());
    // The node is selected only if the loaded list holds it; otherwise the row goes back to its
    // empty choice.
    state.serverNodeDeviceId = listed ? m.serverNodeDeviceID.value_or(QString()) : QString();
    refresh();
}
