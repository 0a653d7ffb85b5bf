/*
 * Steers a simulated cash recycler through HTTP admin routes and checks that the scripts posted
 * there decide how the next sales end. The fixture registers the machine with the admin server
 * before it creates the provider and logs in, so the login is the first request the machine
 * records. The test then runs two sales through the provider and reads the ledger and the requests
 * back over HTTP.
 */
#include "cash_recycler/cash_recycler_peer.h"
#include "common/payment_http_client.h"
#include "sim_admin.h"
#include "support/await_task.h"
#include "support/payment_sim/consillion_fixture.h"
#include "support/temp_folder_fixture.h"

#include <gtest/gtest.h>

namespace {
namespace cash_recycler_admin_test {

using payment::PaymentHttpReply;

// The recycler's admin routes: scripts for the next operations, the ledger
// of what was paid and the requests the machine saw.
class CashRecyclerAdminTest : public TempFolderFixture {
protected:
    void SetUp() override
    {
        TempFolderFixture::SetUp();
        m_world = std::make_unique<ConsillionWorld>(root());
        m_admin.addConsillion(&m_world->peer);
        ASSERT_TRUE(m_admin.listen());
        m_world->makeProvider();
        ASSERT_TRUE(m_world->login());
    }
    void TearDown() override
    {
        // Released by hand because it was built on the temp folder's root: left to the destructor,
        // it would outlive the folder's TearDown.
        m_world.reset();
        TempFolderFixture::TearDown();
    }

    PaymentHttpReply call(const QByteArray &method, const QString &path, const Json &body = {})
    {
        payment::PaymentHttpRequest request;
        request.method = method;
        request.url = QUrl(QStringLiteral("http://127.0.0.1:%1%2").arg(m_admin.port()).arg(path));
        // The default argument is a null Json, which sends neither a body nor a content type.
        if (!body.is_null()) {
            request.body = PosJson::dumpUtf8(body);
            request.headers = {{"Content-Type", "application/json"}};
        }
        return awaitTask(m_http.send(request));
    }

    std::unique_ptr<ConsillionWorld> m_world;
    PaymentSimAdmin m_admin{nullptr, nullptr};
    payment::PaymentHttpClient m_http;
};

TEST_F(CashRecyclerAdminTest, ScriptsSteerTheNextOperationsAndTheLedgerTellsWhatWasPaid)
{
    // An unknown script name is refused, and nothing of it may stay queued: the "jam" posted next
    // has to meet the first sale.
    EXPECT_EQ(call("POST", "/admin/consillion/scripts", Json{{"scripts", {"melt"}}}).statusCode, 400);
    const PaymentHttpReply scripted =
        call("POST", "/admin/consillion/scripts", Json{{"scripts", {"jam", "complete"}}});
    ASSERT_EQ(scripted.statusCode, 200);

    TaskProbe<PurchaseResponse> jammed(
        m_world->provider->purchaseAsync(ConsillionWorld::sale("J1", 10), true, {}, {}));
    m_world->drive(jammed);
    ASSERT_TRUE(jammed.done());
    EXPECT_FALSE(jammed.value().transSuccess());
    TaskProbe<PurchaseResponse> paid(
        m_world->provider->purchaseAsync(ConsillionWorld::sale("J2", 10), true, {}, {}));
    m_world->drive(paid);
    ASSERT_TRUE(paid.done());
    EXPECT_TRUE(paid.value().transSuccess());

    const PaymentHttpReply ledger = call("GET", "/admin/consillion/ledger");
    ASSERT_EQ(ledger.statusCode, 200);
    const Json charges = PosJson::tryParse(ledger.body).value_or(Json());
    // The jammed J1 leaves no entry, so the only charge is J2, its 10 stored as 1000 cents.
    ASSERT_EQ(charges.size(), 1u);
    EXPECT_EQ(charges[0]["posRef"], "J2");
    EXPECT_EQ(charges[0]["cents"], 1000);
    const Json seen = PosJson::tryParse(call("GET", "/admin/consillion/requests").body).value_or(Json());
    ASSERT_TRUE(seen.is_array());
    EXPECT_EQ(seen[0]["path"], "/api/v1/Auth/login");
    // The login is what obtains the authorization, so it is recorded without one; the latest
    // request has to carry it.
    EXPECT_FALSE(seen[0]["authorized"].get<bool>());
    EXPECT_TRUE(seen.back()["authorized"].get<bool>());
    EXPECT_EQ(call("POST", "/admin/consillion/reset").statusCode, 200);
    // Read from the machine itself, which shows that the reset reached it and not just that the
    // route answered.
    EXPECT_TRUE(m_world->peer.ledger().isEmpty());
}

} // namespace cash_recycler_admin_test
} // namespace
