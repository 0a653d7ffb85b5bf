#pragma once

#include "plugin_infrastructure/dataservices/data_service_fixture.h"

#include "api_server/data_service_api_handler.h"
#include "common/secret_store.h"
#include "config/cloud_token_renewal.h"
#include "config/pin_attempt_limiter.h"
#include "config/storage.h"
#include "data/common/latest_search.h"
#include "dataservices/application/auth_app_service.h"
#include "dataservices/dept_user_data_service.h"
#include "dataservices/person_data_service.h"
#include "provider/restful_data_provider.h"
#include "support/cloud_sim/cloud_sim_fixture.h"
#include "support/loopback_node.h"
#include "utils/time/time_text.h"

#include <gtest/gtest.h>

// The data layer on the test's database file, against the cloud simulator's
// demo catalogue (department D001), with the token hook installed and the
// fake clock; the simulator's clock is set to the same time, so that the
// expiry of the tokens it issues means the same on both sides. A server node
// over the same database is ready for the client-terminal cases.
class AuthServiceFixture : public DataServiceFixture {
public:
    enum class Terminal { ownDatabase, nodeClient };

protected:
    static inline const QDateTime s_start{QDate(2024, 3, 1), QTime(9, 0), Qt::UTC};
    static inline const QString s_dept = QStringLiteral("D001");

    void SetUp() override
    {
        DataServiceFixture::SetUp();
        Storage::resetForTests();
        PinAttemptLimiter::resetForTests();
        CloudTokenRenewal::resetForTests();
        InfrastructureStartup::registerServices({});
        sim().resetDemo();
        setSimClock(s_start);
        options().cloudServerAddress = sim().baseUrl();
        options().merchantID = sim().merchant();
        options().deptCode = s_dept;
        options().deviceSettings.machineID = QStringLiteral("TILL-1");
        SecretStore::instance().write(QString(DeptUserDataService::passwordSaltKey),
                                      sim().passwordSalt());
        DataHeader::beforeBuildHeaders = AuthAppService::tokenHook();
        m_node.start({std::make_shared<DataServiceApiHandler>()});
    }

    void TearDown() override
    {
        CloudTokenRenewal::resetForTests();
        PinAttemptLimiter::resetForTests();
        DataServiceFixture::TearDown();
    }

    static CloudSimProcess &sim() { return CloudSimProcess::instance(); }

    void use(Terminal terminal)
    {
        if (terminal == Terminal::nodeClient)
            m_node.useAsRemote(options());
    }

    static void setSimClock(const QDateTime &instant)
    {
        sim().admin("POST", QStringLiteral("clock"), Json{{"set", TimeText::utcText(instant)}});
    }

    // Both clocks at the same instant.
    void setClocks(const QDateTime &instant)
    {
        m_clock->setNow(instant);
        setSimClock(instant);
    }

    // The department's users and persons as the start-up pull stores them:
    // each user row holds the PIN form.
    void pullPeople()
    {
        ASSERT_TRUE(awaitTask(DeptUserDataService().listDeptUsersForPub(
                                  s_dept, {.isFromCloud = true, .isSyncToLocal = true}))
                        .isSuccess());
        ASSERT_TRUE(awaitTask(PersonDataService().listDeptPersonsForPub(s_dept, true)).isSuccess());
    }

    // A demo user of D001: {"userCode", "password", "pin"}.
    static Json demoUser(const QString &userCode = QStringLiteral("cashier1"))
    {
        for (const Json &user : sim().credentials().value("users", Json::array()))
            if (PosJson::toQString(user.at("deptCode")) == s_dept &&
                PosJson::toQString(user.at("userCode")) == userCode)
                return user;
        ADD_FAILURE() << "no demo user " << userCode.toStdString();
        return Json::object();
    }

    static LoginReq loginReq(const QString &userCode, const QString &secret, bool byPin)
    {
        LoginReq request;
        request.merchantID = sim().merchant();
        request.deptCode = s_dept;
        request.userCode = userCode;
        request.password = secret;
        request.byPin = byPin ? 1 : 0;
        request.machineCode = QStringLiteral("TILL-1");
        return request;
    }

    ApiResponse<LoginResp> passwordLogin(const QString &userCode = QStringLiteral("cashier1"))
    {
        const Json user = demoUser(userCode);
        return awaitTask(AuthAppService().login(
            loginReq(userCode, PosJson::toQString(user.at("password")), false)));
    }

    ApiResponse<LoginResp> pinLogin(const QString &userCode, const QString &pin)
    {
        return awaitTask(AuthAppService().login(loginReq(userCode, pin, true)));
    }

    ApiResponse<LoginResp> pinLogin(const QString &userCode = QStringLiteral("cashier1"))
    {
        return pinLogin(userCode, PosJson::toQString(demoUser(userCode).at("pin")));
    }

    // The requests the simulator logged since its reset, or those whose path
    // ends with `path`.
    static Json simRequests(const QString &path = QString())
    {
        Json found = Json::array();
        for (const Json &entry : sim().admin("GET", QStringLiteral("requests")))
            if (path.isEmpty() || PosJson::toQString(entry.at("path")).endsWith(path))
                found.push_back(entry);
        return found;
    }

    static Json bodyOf(const Json &entry)
    {
        return PosJson::parse(PosJson::toQString(entry.at("body")).toUtf8());
    }

    // One request to a resource of the cloud that needs a log-in, with the
    // headers the data layer builds (so with the token hook).
    static ApiResponse<QList<Json>> cloudRequest()
    {
        const RestfulDataProvider cloud(ProviderTypes::cloud);
        return awaitTask(cloud.listQueryAsync<Json>(QStringLiteral("datasync/paycons"),
                                                    LatestSearch(), &jsonRow));
    }
    static Json jsonRow(const Json &row) { return row; }

    Json query(const QString &sql) const { return sqliteCli(dbFile(), sql); }

    static InfrastructureAuthSettings &auth() { return options().authSettings; }

    ScopedFakeClock m_clock{s_start};
    LoopbackNode m_node;
};

inline void PrintTo(AuthServiceFixture::Terminal terminal, std::ostream *out)
{
    *out << (terminal == AuthServiceFixture::Terminal::nodeClient ? "node client" : "own database");
}
