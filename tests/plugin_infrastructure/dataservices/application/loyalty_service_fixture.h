#pragma once

#include "dataservices/application/loyalty_data_service.h"
#include "support/await_task.h"
#include "support/cloud_sim/cloud_sim_fixture.h"

#include <QString>
#include <QUrl>

#include <gtest/gtest.h>

#include <optional>
#include <utility>

// The loyalty service against the simulator's loyalty peer with its demo
// members, code rule, coupons, strategies and gift cards, for branch "B01".
class LoyaltyServiceFixture : public CloudSimFixture {
protected:
    static inline const QString s_branch = QStringLiteral("B01");

    void SetUp() override
    {
        CloudSimFixture::SetUp();
        sim().resetProducts(1);
        m_options->branchID = s_branch;
        // The demo draws its secrets at seeding; the tests use known ones,
        // and members of their branch.
        for (const auto &[member, password] :
             {std::pair{"C1", "135790"}, std::pair{"C2", "246802"}})
            patchRow("loyalty-members", QString::fromLatin1(member),
                     Json{{"paymentPassword", password}, {"branchId", s_branch.toStdString()}});
        for (const auto &[card, password] : {std::pair{"GC-1001", "1357"},
                                             std::pair{"GC-1002", "2468"},
                                             std::pair{"GC-1003", "3579"}})
            patchRow("loyalty-gift-cards", QString::fromLatin1(card),
                     Json{{"paymentPassword", password}});
        patchRow("loyalty-settings", QStringLiteral("verifyCode"), Json{{"value", "246810"}});
    }

    // One request the loyalty peer served, as its request log keeps it.
    struct Served {
        QString method;
        QString sentPath;
        QString query;
        std::optional<Json> body;
    };

    static QList<Served> loyaltyRequests()
    {
        QList<Served> served;
        for (const Json &entry : CloudSimProcess::instance().admin("GET", QStringLiteral("requests"))) {
            const QString path = PosJson::toQString(entry.at("path"));
            if (!path.startsWith(QStringLiteral("/api/vs/")))
                continue;
            const QString body = PosJson::toQString(entry.at("body"));
            served.append({PosJson::toQString(entry.at("method")),
                           PosJson::toQString(entry.at("sentPath")),
                           PosJson::toQString(entry.at("query")),
                           body.isEmpty() ? std::nullopt
                                          : std::optional<Json>(PosJson::parse(body.toUtf8()))});
        }
        return served;
    }

    // Changes fields of one row of a loyalty collection.
    static void patchRow(const char *collection, const QString &key, const Json &change)
    {
        CloudSimProcess::instance().admin(
            "PATCH",
            QStringLiteral("rows/%1/%2")
                .arg(QString::fromLatin1(collection), QString::fromLatin1(QUrl::toPercentEncoding(key))),
            change);
    }

    static void putRow(const char *collection, const Json &row)
    {
        CloudSimProcess::instance().admin(
            "POST", QStringLiteral("rows/") + QString::fromLatin1(collection), row);
    }

    static std::optional<Json> storedRow(const char *collection, const QString &key,
                                         const char *keyField)
    {
        return CloudSimProcess::instance().storedRow(QString::fromLatin1(collection), key,
                                                     keyField);
    }

    // The demo's payment password of a member ("memberCode") or a gift card
    // ("cardCode"), and its accepted verification code, drawn at seeding.
    static QString demoSecret(const char *keyField, const QString &key)
    {
        for (const Json &entry :
             CloudSimProcess::instance().credentials().value("loyalty", Json::array()))
            if (entry.contains(keyField) && PosJson::toQString(entry.at(keyField)) == key)
                return PosJson::toQString(entry.at("paymentPassword"));
        ADD_FAILURE() << "no demo loyalty entry " << key.toStdString();
        return {};
    }
    static QString demoVerifyCode()
    {
        for (const Json &entry :
             CloudSimProcess::instance().credentials().value("loyalty", Json::array()))
            if (entry.contains("verifyCode"))
                return PosJson::toQString(entry.at("verifyCode"));
        ADD_FAILURE() << "no demo verification code";
        return {};
    }

    // A top-up of member C1 for the bill.
    static FundActivityReq topUp(double amount, const QString &bill)
    {
        FundActivityReq request;
        request.merchantId = CloudSimProcess::instance().merchant();
        request.branchId = s_branch;
        request.customerId = QStringLiteral("C1");
        request.memberCode = QStringLiteral("VIP00001");
        request.relateBusinessId = bill;
        request.amount = amount;
        request.operateBy = QStringLiteral("cashier1");
        request.activityTime = 1709630400000;
        return request;
    }

    static GiftCardVerificationReq cardPayment(const QString &card, const QString &password,
                                               double amount, const QString &branch = s_branch)
    {
        GiftCardVerificationReq request;
        request.merchantId = CloudSimProcess::instance().merchant();
        request.branchId = branch;
        request.cardCode = card;
        request.paymentPassword = password;
        request.paymentAmount = amount;
        return request;
    }

    LoyaltyDataService m_service;
};
