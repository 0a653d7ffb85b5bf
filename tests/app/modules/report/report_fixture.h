#pragma once

#include "app/modules/framework/login_area_fixture.h"

#include "modules/report/report_controller.h"

#include <QTimeZone>

// The demo's department D001 on 20 December 2026 at 10:00 local time, its
// users pulled, "cashier1" logged in under another name on terminal POS-02.
class ReportFixture : public LoginAreaFixture {
protected:
    void SetUp() override
    {
        m_clock->setNow(QDateTime(QDate(2026, 12, 20), QTime(10, 0), QTimeZone::systemTimeZone()));
        LoginAreaFixture::SetUp();
        m_config->machineID = QStringLiteral("POS-02");
        pullPeople();
        InfrastructureAuthSettings &auth = infraOptions().authSettings;
        auth.logined = true;
        auth.userCode = QStringLiteral("cashier1");
        auth.userName = QStringLiteral("Logged Cashier");
        auth.userFunctions = QStringList{QStringLiteral("Pos_DailyReportView")};
    }

    void TearDown() override
    {
        infraOptions().authSettings.clearLoginInfo();
        infraOptions().authSettings.logined = false;
        LoginAreaFixture::TearDown();
    }

    static QCoro::Task<bool> ended(QCoro::Task<> task)
    {
        co_await std::move(task);
        co_return true;
    }

    // Runs the task to its end, answering its message dialogs.
    QStringList run(QCoro::Task<> task)
    {
        TaskProbe<bool> probe(ended(std::move(task)));
        return answerDialogs(probe);
    }

    // The bodies the simulator received on the summary's path, in order.
    QList<Json> summaryQueries() const
    {
        QList<Json> bodies;
        for (const Json &entry : CloudSimProcess::instance().admin("GET", QStringLiteral("requests")))
            if (PosJson::toQString(entry.at("path")) == QLatin1String("/api/sales-report/daily-summary/query-one"))
                bodies.append(PosJson::parse(PosJson::toQString(entry.at("body"))));
        return bodies;
    }

    void putSummary(Json summary)
    {
        summary["deptCode"] = "D001";
        sim().admin("POST", QStringLiteral("rows/daily-summary"), summary);
    }
};
