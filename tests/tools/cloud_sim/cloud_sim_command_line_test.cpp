/*
 * Runs the simulator as a child process and checks what its command line allows: when an admin
 * token is needed, and when an existing store may be used again. A run that serves prints one JSON
 * line with its port on standard output, and a refused run exits with an error text instead.
 * runSim covers tests that need only the outcome of a start, while the admin route test keeps its
 * process alive and asks it through statusOf.
 */
#include "support/temp_folder_fixture.h"

#include "common/json.h"
#include "support/child_process.h"

#include <QEventLoop>
#include <QFile>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QProcess>

#include <gtest/gtest.h>

namespace {

// What one run left behind. An exitCode of -1 means that the program did not start or did not end
// normally, so the code is of use mainly for runs that were refused.
struct SimRun {
    int exitCode = -1;
    QByteArray readyLine;
    QByteArray errors;
};

// Starts the simulator; a ready line means it serves, and it is stopped again.
SimRun runSim(const QStringList &arguments)
{
    QProcess process;
    endWithTestProgram(process);
    process.start(QStringLiteral(POS_CLOUD_SIM_PATH), arguments);
    SimRun run;
    if (!process.waitForStarted())
        return run;
    // Stops at the first full line, when the program exits, or when 60 seconds pass without
    // output. A refused start therefore ends the wait early.
    while (!run.readyLine.contains('\n') && process.state() == QProcess::Running &&
           process.waitForReadyRead(60000))
        run.readyLine += process.readAllStandardOutput();
    // A refused run has already ended by itself and keeps its own exit code. Only a serving one
    // has to be stopped.
    if (process.state() == QProcess::Running)
        process.terminate();
    process.waitForFinished();
    // Picks up output that arrived after the loop ended. The field may then hold more than one
    // line, so callers cut it at the first newline before parsing.
    run.readyLine += process.readAllStandardOutput();
    run.errors = process.readAllStandardError();
    run.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    return run;
}

// Sends one GET and waits for it. If no HTTP answer arrives, the attribute is empty and the result
// is 0, which matches none of the expected codes.
int statusOf(quint16 port, const QString &path, const QByteArray &adminToken)
{
    QNetworkAccessManager manager;
    QNetworkRequest request(QUrl(QStringLiteral("http://127.0.0.1:%1%2").arg(port).arg(path)));
    if (!adminToken.isEmpty())
        request.setRawHeader("X-Admin-Token", adminToken);
    QNetworkReply *reply = manager.get(request);
    QEventLoop loop;
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    // The loop is entered only while the reply is pending, because after finished has been emitted
    // nothing would end it.
    if (!reply->isFinished())
        loop.exec();
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    reply->deleteLater();
    return status;
}

class CloudSimCommandLineTest : public TempFolderFixture {};

TEST_F(CloudSimCommandLineTest, WithAnAdminTokenTheAdminRouteNeedsItEvenOnLoopback)
{
    // runSim would stop the simulator before returning, and the requests below need it running.
    // Port 0 lets the system choose a free port, which the ready line then reports.
    QProcess process;
    endWithTestProgram(process);
    process.start(QStringLiteral(POS_CLOUD_SIM_PATH),
                  {QStringLiteral("--db"), path(QStringLiteral("t.db")), QStringLiteral("--port"),
                   QStringLiteral("0"), QStringLiteral("--admin-token"),
                   QStringLiteral("s3cret-admin")});
    ASSERT_TRUE(process.waitForStarted());
    QByteArray line;
    while (!line.contains('\n') && process.waitForReadyRead(60000))
        line += process.readAllStandardOutput();
    ASSERT_TRUE(line.contains('\n')) << process.readAllStandardError().toStdString();
    const auto port = quint16(PosJson::parse(line.left(line.indexOf('\n'))).at("port").get<int>());
    // A missing token and a wrong one are both answered with 401, while the version route needs
    // none.
    EXPECT_EQ(statusOf(port, QStringLiteral("/admin/counts"), {}), 401);
    EXPECT_EQ(statusOf(port, QStringLiteral("/admin/counts"), "wrong"), 401);
    EXPECT_EQ(statusOf(port, QStringLiteral("/admin/counts"), "s3cret-admin"), 200);
    EXPECT_EQ(statusOf(port, QStringLiteral("/Status/Version"), {}), 200);
    process.terminate();
    process.waitForFinished();
}

TEST_F(CloudSimCommandLineTest, ListeningBeyondLoopbackNeedsAnAdminToken)
{
    const SimRun refused = runSim({QStringLiteral("--db"), path(QStringLiteral("a.db")),
                                   QStringLiteral("--listen"), QStringLiteral("0.0.0.0")});
    // The refusal comes before serving: no ready line is printed, and the error names the option
    // that is needed.
    EXPECT_EQ(refused.exitCode, 1);
    EXPECT_TRUE(refused.errors.contains("--admin-token")) << refused.errors.toStdString();
    EXPECT_TRUE(refused.readyLine.isEmpty());
}

TEST_F(CloudSimCommandLineTest, AStoreIsSeededOnceAndReusedOnlyForTheSameCatalogue)
{
    // All three runs share this database path, so each later run meets the store the first one
    // made.
    const QStringList store = {QStringLiteral("--db"), path(QStringLiteral("demo.db")),
                               QStringLiteral("--port"), QStringLiteral("0")};
    const SimRun first = runSim(store + QStringList{QStringLiteral("--demo"),
                                                    QStringLiteral("--seed"), QStringLiteral("7")});
    ASSERT_TRUE(first.readyLine.startsWith("{")) << first.errors.toStdString();
    const Json ready = PosJson::parse(first.readyLine.left(first.readyLine.indexOf('\n')));
    EXPECT_GT(ready.at("port").get<int>(), 0);
    EXPECT_EQ(ready.at("merchantId"), Json("DEMO-MERCHANT"));
    // The credentials and secrets files are the owner's only.
    for (const char *file : {"demo.db.credentials.json", "demo.db.secrets.json"}) {
        const QFile::Permissions permissions = QFile::permissions(path(QString::fromLatin1(file)));
        // Only the read and write bits of group and others are tested, and the owner's own bits
        // may be anything.
        EXPECT_EQ(permissions &
                      (QFile::ReadGroup | QFile::ReadOther | QFile::WriteGroup | QFile::WriteOther),
                  QFile::Permissions())
            << file;
    }
    QFile credentials(path(QStringLiteral("demo.db.credentials.json")));
    ASSERT_TRUE(credentials.open(QIODevice::ReadOnly));
    const QByteArray before = credentials.readAll();

    const SimRun same = runSim(store + QStringList{QStringLiteral("--demo"),
                                                   QStringLiteral("--seed"), QStringLiteral("7")});
    EXPECT_TRUE(same.readyLine.startsWith("{")) << same.errors.toStdString();
    // The first read left the position at the end, so without going back this one would return
    // nothing. Equal content shows that the second run kept the credentials.
    credentials.seek(0);
    EXPECT_EQ(credentials.readAll(), before);

    // Only the seed differs, 8 instead of 7, and that is enough to make it another catalogue and
    // end the run with code 1.
    const SimRun other = runSim(store + QStringList{QStringLiteral("--demo"),
                                                    QStringLiteral("--seed"), QStringLiteral("8")});
    EXPECT_EQ(other.exitCode, 1);
    EXPECT_TRUE(other.errors.contains("another catalogue")) << other.errors.toStdString();
}

} // namespace
