/*
 * Runs the cloud simulator as a child process and gives tests HTTP access to it and to the files
 * beside its store. The first use of the singleton starts the child and blocks until it reports
 * its port; later uses share it, and a Qt post routine stops it. The child, its folder and its
 * console text live in one shared object, apart from the port and merchant. Admin calls are built
 * on the plain request, and the reset, row and log helpers on admin calls. The fixture empties the
 * store and registers fresh options before each test.
 */
#include "cloud_sim_fixture.h"

#include "common/service_locator.h"
#include "provider/data_header.h"
#include "support/child_process.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QFile>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Members are destroyed last to first, so the process object goes before the folder that holds its
// store.
struct Running {
    QTemporaryDir folder;
    QProcess process;
    QByteArray console;
};

// Null before start() has succeeded and after stop(); storePath() and consoleOutput() need it set.
std::unique_ptr<Running> &running()
{
    static std::unique_ptr<Running> s_running;
    return s_running;
}

} // namespace

CloudSimProcess &CloudSimProcess::instance()
{
    // If the constructor throws, the static stays uninitialised and the next call tries the start
    // again.
    static CloudSimProcess s_instance;
    return s_instance;
}

CloudSimProcess::CloudSimProcess()
{
    start();
}

void CloudSimProcess::start()
{
    // Held locally until the simulator is ready: a throw on the way destroys it, which kills the
    // child and removes the folder.
    auto sim = std::make_unique<Running>();
    if (!sim->folder.isValid())
        throw std::runtime_error("no temporary folder for the cloud simulator");
    m_merchant = QStringLiteral("TEST-MERCHANT");
    sim->process.setProgram(QStringLiteral(POS_CLOUD_SIM_PATH));
    // Port 0 lets the system pick a free port; the number it chose comes back in the ready line.
    sim->process.setArguments(
        {QStringLiteral("--db"), sim->folder.filePath(QStringLiteral("cloud.db")),
         QStringLiteral("--port"), QStringLiteral("0"), QStringLiteral("--merchant"), m_merchant});
    // Log text on the error output must not mix with the ready line, which is parsed as JSON.
    sim->process.setProcessChannelMode(QProcess::SeparateChannels);
    endWithTestProgram(sim->process);
    sim->process.start();
    if (!sim->process.waitForStarted(30000))
        throw std::runtime_error("the cloud simulator did not start");
    QByteArray line;
    // The ready line comes once the store is open and the port bound.
    while (!line.contains('\n')) {
        // The line may arrive in pieces, so the 60 seconds apply to each wait and not to the whole
        // loop.
        if (!sim->process.waitForReadyRead(60000))
            throw std::runtime_error("the cloud simulator gave no ready line: " +
                                     sim->process.readAllStandardError().toStdString());
        line += sim->process.readAllStandardOutput();
    }
    const Json ready = PosJson::parse(line.left(line.indexOf('\n')));
    m_port = quint16(ready.at("port").get<int>());
    // A raw pointer is enough, since Running owns the process and the connection ends with it.
    QObject::connect(&sim->process, &QProcess::readyReadStandardError, &sim->process,
                     [raw = sim.get()] { raw->console += raw->process.readAllStandardError(); });
    running() = std::move(sim);
    // Reached only after a successful start; Qt calls it while the application object is being
    // destroyed.
    qAddPostRoutine(&CloudSimProcess::stop);
}

void CloudSimProcess::stop()
{
    if (!running())
        return;
    running()->process.terminate();
    // The child gets 10 seconds to end by itself before the kill. The wait after that lets a
    // killed child end before reset() deletes its folder.
    if (!running()->process.waitForFinished(10000))
        running()->process.kill();
    running()->process.waitForFinished(10000);
    running().reset();
}

qint64 CloudSimProcess::processId() const
{
    return running() ? running()->process.processId() : 0;
}

QString CloudSimProcess::baseUrl() const
{
    return QStringLiteral("http://127.0.0.1:%1").arg(m_port);
}

QString CloudSimProcess::storePath() const
{
    return running()->folder.filePath(QStringLiteral("cloud.db"));
}

Json CloudSimProcess::Reply::json() const
{
    return PosJson::parse(body);
}

CloudSimProcess::Reply
CloudSimProcess::request(const QByteArray &method, const QString &path, const QByteArray &body,
                         const QList<std::pair<QByteArray, QByteArray>> &headers) const
{
    QNetworkAccessManager manager;
    QNetworkRequest request(QUrl(baseUrl() + path));
    request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/json"));
    // A caller's header of the same name replaces the JSON content type set above.
    for (const auto &[name, value] : headers)
        request.setRawHeader(name, value);
    QNetworkReply *reply = manager.sendCustomRequest(request, method, body);
    QEventLoop loop;
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    // If finished had already been emitted, the loop would have nothing left to end it.
    if (!reply->isFinished())
        loop.exec();
    Reply answer;
    // Without an HTTP answer, such as on a refused connection, the attribute is empty and the
    // status reads 0.
    answer.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    answer.body = reply->readAll();
    reply->deleteLater();
    return answer;
}

Json CloudSimProcess::admin(const QByteArray &method, const QString &path, const Json &body) const
{
    // A null body goes out as no bytes at all, not as the text "null".
    const Reply reply = request(method, QStringLiteral("/admin/") + path,
                                body.is_null() ? QByteArray() : PosJson::dumpUtf8(body));
    EXPECT_EQ(reply.status, 200) << reply.body.toStdString();
    const Json envelope = PosJson::tryParse(reply.body).value_or(Json());
    // Compared as a JSON string: a numeric 1000 would not match.
    EXPECT_EQ(envelope.value("code", Json()), Json("1000")) << reply.body.toStdString();
    return envelope.value("data", Json());
}

void CloudSimProcess::resetEmpty() const
{
    admin("POST", QStringLiteral("reset"), Json{{"mode", "empty"}});
}

void CloudSimProcess::resetDemo() const
{
    admin("POST", QStringLiteral("reset"), Json{{"mode", "demo"}});
}

void CloudSimProcess::resetProducts(qint64 products) const
{
    admin("POST", QStringLiteral("reset"), Json{{"mode", "products"}, {"products", products}});
}

// Reads "cloud.db.credentials.json" beside the store; null when the file can't be opened.
Json CloudSimProcess::credentials() const
{
    QFile file(storePath() + QStringLiteral(".credentials.json"));
    if (!file.open(QIODevice::ReadOnly))
        return Json();
    return PosJson::parse(file.readAll());
}

QString CloudSimProcess::passwordSalt() const
{
    QFile file(storePath() + QStringLiteral(".secrets.json"));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return PosJson::toQString(PosJson::parse(file.readAll()).at("passwordSalt"));
}

QByteArray CloudSimProcess::consoleOutput() const
{
    // Takes what the signal handler has not collected yet. Reading empties the process's buffer,
    // so no byte is appended twice.
    running()->console += running()->process.readAllStandardError();
    return running()->console;
}

void CloudSimFixture::SetUp()
{
    TempFolderFixture::SetUp();
    // Must come before the options are put in below, or it would drop them again.
    ServiceLocator::reset();
    DataHeader::beforeBuildHeaders = nullptr;
    sim().resetEmpty();
    m_options =
        ServiceLocator::put<InfrastructureOptions>(std::make_shared<InfrastructureOptions>());
    m_options->cloudServerAddress = sim().baseUrl();
    // The simulator is the loyalty backend too.
    m_options->gantroServerAddress = sim().baseUrl();
    m_options->merchantID = sim().merchant();
    m_options->configRemoteAccessSettings([](InfrastructureRemoteAccessSettings &settings) {
        settings.buildHeaders = [](ProviderTypes type) { return DataHeader::buildHeaders(type); };
        settings.getBaseUrl = DataHeader::getBaseUrl;
    });
}

void CloudSimFixture::TearDown()
{
    DataHeader::beforeBuildHeaders = nullptr;
    ServiceLocator::reset();
    TempFolderFixture::TearDown();
}

Json CloudSimFixture::demoUser(const QString &dept, const QString &userCode)
{
    for (const Json &user : sim().credentials().value("users", Json::array()))
        if (PosJson::toQString(user.at("deptCode")) == dept &&
            PosJson::toQString(user.at("userCode")) == userCode)
            return user;
    // Marks the test as failed without ending it, so the caller goes on with an empty object.
    ADD_FAILURE() << "no demo user " << userCode.toStdString() << " in " << dept.toStdString();
    return Json::object();
}

void CloudSimFixture::useDepartment(const QString &dept)
{
    m_options->deptCode = dept;
}

std::optional<Json> CloudSimProcess::storedRow(const QString &collection, const QString &key,
                                               const char *keyField) const
{
    // Fetches the whole collection and scans it on this side.
    for (const Json &row : admin("GET", QStringLiteral("rows/") + collection))
        if (PosJson::toQString(row.value(keyField, Json())) == key)
            return row;
    return std::nullopt;
}

QList<Json> CloudSimProcess::listQueryBodies(const QString &endpoint) const
{
    QList<Json> bodies;
    // For "datasync/sales-orders" this gives "/api/datasync/sales-orders/query-list", which an
    // entry must match exactly.
    const QString path = QStringLiteral("/api/") + endpoint + QStringLiteral("/query-list");
    for (const Json &entry : admin("GET", QStringLiteral("requests"))) {
        // The log holds each body as text inside its own JSON, so it is parsed a second time.
        if (PosJson::toQString(entry.at("path")) == path)
            bodies.append(PosJson::parse(PosJson::toQString(entry.at("body"))));
    }
    return bodies;
}
