#include "auth_service_fixture.h"

#include "common/logging/logger_manager.h"
#include "data/basic/dept_user_pin.h"
#include "support/log_capture.h"

#include <QFile>

#include <gmock/gmock.h>

namespace {

using ::testing::HasSubstr;
using ::testing::Not;

// The day's log file of the test's own folder, every record seen at any level
// (the day file keeps info and above, so verbose lines are read where they are
// made), and the simulator's request log and console must hold none of the
// secrets that pass through a log-in, a PIN log-in with its re-verification,
// a refresh and a PIN change on a client terminal of a server node.
class AuthSecretsInLogsTest : public AuthServiceFixture {
protected:
    void SetUp() override
    {
        AuthServiceFixture::SetUp();
        LoggerManager::resetForTests();
        setLogFileFolder(QStringLiteral("tesvar"));
    }

    void TearDown() override
    {
        LoggerManager::resetForTests();
        AuthServiceFixture::TearDown();
    }

    void keepTokens(const char *when)
    {
        for (const auto &[name, value] : {std::pair{"access token", auth().token},
                                          std::pair{"refresh token", auth().refreshToken},
                                          std::pair{"refresh hash", auth().refreshHash}}) {
            ASSERT_TRUE(value && !value->isEmpty()) << name << " " << when;
            m_secrets.append({QStringLiteral("%1 after %2").arg(name, when), *value});
        }
    }

    static QString dayFiles()
    {
        LoggerManager::instance().flush();
        QString text;
        for (const QString &path : listLogFiles()) {
            QFile file(path);
            if (file.open(QIODevice::ReadOnly))
                text += QString::fromUtf8(file.readAll());
        }
        return text;
    }

    QList<std::pair<QString, QString>> m_secrets;
};

TEST_F(AuthSecretsInLogsTest, NoPasswordPinPasscodeOrTokenReachesALog)
{
    const LogCapture everyLevel;
    pullPeople();
    use(Terminal::nodeClient);

    const QString password = PosJson::toQString(demoUser(QStringLiteral("manager")).at("password"));
    m_secrets.append({QStringLiteral("password"), password});
    ASSERT_TRUE(passwordLogin(QStringLiteral("manager")).isSuccess());
    keepTokens("the password log-in");

    // PINs long enough not to turn up by chance among the digits of a log.
    const QString pin = QStringLiteral("90817263");
    const QString passcode = QStringLiteral("75318642");
    m_secrets.append({QStringLiteral("PIN"), pin});
    m_secrets.append({QStringLiteral("new passcode"), passcode});
    const auto changePin = [](const QString &newPin) {
        DeptUserPin change;
        change.userCode = QStringLiteral("cashier1");
        change.password = newPin;
        change.deptCode = s_dept;
        return awaitTask(DeptUserDataService().updateUserPIN(change));
    };
    ApiResponse<int> changed = changePin(pin);
    ASSERT_TRUE(changed.isSuccess()) << changed.message.toStdString();

    // A wrong PIN first, so that the day file holds the limiter's line.
    EXPECT_FALSE(pinLogin(QStringLiteral("cashier1"), pin + QStringLiteral("7")).isSuccess());
    ASSERT_TRUE(pinLogin(QStringLiteral("cashier1"), pin).isSuccess());
    ASSERT_TRUE(cloudRequest().isSuccess());
    ASSERT_EQ(simRequests(QStringLiteral("/api/auth/user-verify")).size(), 1u);
    keepTokens("the re-verification");

    setClocks(QDateTime::fromSecsSinceEpoch(qint64(*auth().expiresAt) - 300, Qt::UTC));
    ASSERT_TRUE(cloudRequest().isSuccess());
    ASSERT_EQ(simRequests(QStringLiteral("/api/auth/refresh-token")).size(), 1u);
    keepTokens("the refresh");

    changed = changePin(passcode);
    ASSERT_TRUE(changed.isSuccess()) << changed.message.toStdString();
    EXPECT_TRUE(pinLogin(QStringLiteral("cashier1"), passcode).isSuccess());

    const std::string dayFile = dayFiles().toStdString();
    const std::string records = everyLevel.text();
    const std::string simLog = sim().admin("GET", QStringLiteral("requests")).dump();
    const std::string simConsole = sim().consoleOutput().toStdString();
    // The logs were written: the node's lines, the limiter's count, the
    // verbose reply lines and the simulator's entries.
    ASSERT_THAT(dayFile, HasSubstr("Wrong code for user:cashier1"));
    ASSERT_THAT(dayFile, HasSubstr("/api/gy-deptuser/"));
    ASSERT_THAT(records, HasSubstr("request POST /api/auth/refresh-token"));
    ASSERT_THAT(simLog, HasSubstr("/api/data/user-passcode"));
    for (const auto &[name, value] : m_secrets) {
        SCOPED_TRACE(name.toStdString());
        const std::string secret = value.toStdString();
        EXPECT_THAT(dayFile, Not(HasSubstr(secret)));
        EXPECT_THAT(records, Not(HasSubstr(secret)));
        EXPECT_THAT(simLog, Not(HasSubstr(secret)));
        EXPECT_THAT(simConsole, Not(HasSubstr(secret)));
    }
}

} // namespace
