#include "app/modules/framework/configuration/machine_rows.h"
#include "support/child_process.h"
#include "support/event_loop_wait.h"
#include "support/sqlite_cli.h"

#include "common/secret_store.h"
#include "dataservices/dept_user_data_service.h"
#include "utils/text_tables.h"

#include <QDir>
#include <QProcess>

#include <gtest/gtest.h>

namespace {
namespace configuration_node_role_test {

// One terminal: the configuration driver on a folder of its own, its log
// kept as it comes.
class DriverTerminal {
public:
    DriverTerminal(const QString &folder, const CloudSimProcess &sim)
        : m_folder(folder)
    {
        QDir().mkpath(folder);
        // The installation's salt of the users' PIN forms, as a deployment puts it.
        FileSecretStore(QDir(folder).filePath(QStringLiteral("secrets.json")))
            .write(QString(DeptUserDataService::passwordSaltKey), sim.passwordSalt());
        m_process.setProgram(QStringLiteral(POS_CONFIGURATION_DRIVER));
        m_process.setArguments({folder, sim.baseUrl(), sim.merchant()});
        QObject::connect(&m_process, &QProcess::readyReadStandardError, &m_process,
                         [this] { m_log += m_process.readAllStandardError(); });
        endWithTestProgram(m_process);
        m_process.start();
        const Json ready = answer();
        started = ready.value("ready", false);
    }
    ~DriverTerminal()
    {
        m_process.closeWriteChannel();
        if (!m_process.waitForFinished(10000))
            m_process.kill();
        m_process.waitForFinished();
    }

    Json send(const Json &command)
    {
        m_process.write(QByteArray::fromStdString(command.dump()) + '\n');
        return answer();
    }
    QByteArray log() const { return m_log; }
    QString dbFile() const { return QDir(m_folder).filePath(QStringLiteral("localappdata/tesvar/Database/tesvar.db")); }
    // The tables of the terminal's database file that hold rows, but for the
    // table versions the start-up writes.
    QStringList tablesWithRows() const
    {
        QStringList counts;
        for (const Json &table : sqliteCli(dbFile(), QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table' "
                                                                    "AND name NOT LIKE 'sqlite%' AND name <> 'gy_dbversion'")))
            counts << QStringLiteral("SELECT '%1' AS name FROM \"%1\" GROUP BY 1").arg(PosJson::toQString(table.at("name")));
        QStringList names;
        if (!counts.isEmpty())
            for (const Json &row : sqliteCli(dbFile(), counts.join(QStringLiteral(" UNION ALL "))))
                names << PosJson::toQString(row.at("name"));
        return names;
    }

    bool started = false;

private:
    Json answer()
    {
        spinUntil([this] { return m_process.canReadLine() || m_process.state() == QProcess::NotRunning; }, 60000);
        const QByteArray line = m_process.readLine();
        const std::optional<Json> parsed = PosJson::tryParse(line);
        if (!parsed)
            ADD_FAILURE() << "no answer from the driver: " << line.toStdString() << "\n" << m_log.right(4000).toStdString();
        return parsed.value_or(Json::object());
    }

    QString m_folder;
    QProcess m_process;
    QByteArray m_log;
};

QStringList textsOf(const Json &list)
{
    QStringList texts;
    for (const Json &item : list)
        texts << PosJson::toQString(item);
    return texts;
}

// Two terminals of one shop against the simulator, each a process of its
// own: A becomes the node, B its client.
class ConfigurationNodeRoleTest : public CloudSimFixture {
protected:
    void SetUp() override
    {
        CloudSimFixture::SetUp();
        sim().resetDemo();
        sim().admin("POST", QStringLiteral("rows/machines"),
                    Json::array({MachineRows::unbound("NODE-A"), MachineRows::unbound("CLIENT-B")}));
    }

    Json registration(const char *machine, const char *role)
    {
        const Json manager = demoUser(QStringLiteral("D001"), QStringLiteral("manager"));
        return Json{{"do", "register"}, {"dept", "D001"}, {"user", "manager"}, {"password", manager.at("password")},
                    {"machine", machine}, {"role", role}};
    }

    Json machineRow(const char *machineID) { return MachineRows::row(sim(), machineID); }
};

TEST_F(ConfigurationNodeRoleTest, AClientPairedWithTheNodeReadsThroughItUntilTheNodeStops)
{
    DriverTerminal a(path(QStringLiteral("a")), sim());
    DriverTerminal b(path(QStringLiteral("b")), sim());
    ASSERT_TRUE(a.started && b.started);

    // A: the node, on a port its process holds from now on, with the department's data.
    const quint16 port = a.send(Json{{"do", "hold port"}}).value("port", quint16(0));
    ASSERT_NE(port, 0);
    Json asNode = registration("NODE-A", "node");
    asNode["ip"] = "127.0.0.1";
    asNode["port"] = std::to_string(port);
    const Json nodeBound = a.send(asNode);
    ASSERT_EQ(nodeBound.value("closed", false), true) << nodeBound.dump();
    ASSERT_EQ(a.send(Json{{"do", "pull"}}).value("code", Json()), Json("1000"));
    ASSERT_TRUE(spinUntil([&a, port] { return a.send(Json{{"do", "listening"}}).value("port", 0) == port; }));
    EXPECT_EQ(machineRow("NODE-A").at("machinePort"), Json(port));
    Json exportRequest = registration("NODE-A", "node");
    exportRequest["do"] = "export";
    const QString exported = PosJson::toQString(a.send(exportRequest).at("text"));
    ASSERT_TRUE(exported.startsWith(QStringLiteral("node1:")));

    // B: a wrong text binds nothing; the node is chosen by its label "(127.0.0.1:port)".
    Json asClient = registration("CLIENT-B", "client");
    asClient["node"] = "NODE-A";
    asClient["pairing"] = "node1:" + std::string(64, 'a') + ":wrong";
    const Json refused = b.send(asClient);
    EXPECT_EQ(refused.value("closed", true), false);
    EXPECT_TRUE(textsOf(refused.at("messages")).contains(Texts::lookup("node_pairing_invalid"))) << refused.dump();
    EXPECT_TRUE(machineRow("CLIENT-B").at("deviceID").is_null());

    asClient["pairing"] = Json(exported);
    const Json clientBound = b.send(asClient);
    ASSERT_EQ(clientBound.value("closed", false), true) << clientBound.dump();
    EXPECT_EQ(machineRow("CLIENT-B").at("serverNodePort"), Json(port));
    const Json clientState = b.send(Json{{"do", "state"}});
    EXPECT_EQ(clientState.at("allowLocalCache"), Json(false));
    EXPECT_EQ(clientState.at("serverNodeAddress"), Json(QStringLiteral("https://127.0.0.1:%1").arg(port)));

    // B reads A's database: a product search and a PIN sign-in, as A's log shows.
    const Json found = b.send(Json{{"do", "search"}, {"text", "a"}});
    ASSERT_EQ(found.at("code"), Json("1000")) << found.dump();
    EXPECT_FALSE(found.at("materialCodes").empty());
    const Json cashier = demoUser(QStringLiteral("D001"));
    const Json signedIn = b.send(Json{{"do", "pin"}, {"user", "cashier1"}, {"pin", cashier.at("pin")}});
    EXPECT_EQ(signedIn.at("code"), Json("1000")) << signedIn.dump();
    for (const char *served : {"POST /api/gy-material/data-service/raw/query-list 200",
                               "GET /api/gy-deptuser/data-service/parents/D001/cashier1 200"})
        EXPECT_TRUE(a.log().contains(served)) << served << "\n" << a.log().right(3000).toStdString();
    // B's file is the one every start-up opens; B writes nothing into it. A holds the data.
    EXPECT_EQ(b.tablesWithRows(), QStringList());
    EXPECT_TRUE(a.tablesWithRows().contains(QStringLiteral("gy_material")));

    // A switches the role off: its listener stops, B's next request fails.
    const Json neither = a.send(registration("NODE-A", "none"));
    ASSERT_EQ(neither.value("closed", false), true) << neither.dump();
    ASSERT_TRUE(spinUntil([&a] { return a.send(Json{{"do", "listening"}}).value("port", -1) == 0; }));
    EXPECT_EQ(b.send(Json{{"do", "search"}, {"text", "a"}}).at("code"), Json("10001"));

    // B back to neither: its own database again.
    const Json own = b.send(registration("CLIENT-B", "none"));
    ASSERT_EQ(own.value("closed", false), true) << own.dump();
    EXPECT_EQ(b.send(Json{{"do", "state"}}).at("allowLocalCache"), Json(true));
    EXPECT_EQ(b.send(Json{{"do", "search"}, {"text", "a"}}).at("code"), Json("1000"));
}

} // namespace configuration_node_role_test
} // namespace
