/*
 * Checks which advert addresses the second screen accepts and fetches, using three local servers:
 * one with a trusted certificate, one with a certificate from an unknown authority and one without
 * TLS. The addresses go through the controller as an images message, the carousel loads what the
 * controller let through, and the servers' request lists show who was really asked. Image cache
 * and storage are cleared before and after, so an earlier picture cannot stand in for a fetch.
 */
#include "modules/sale/secondscreen/second_send_service.h"
#include "modules/sale/secondscreen/secondscreen_controller.h"
#include "modules/sale/secondscreen/widgets/second_screen_widgets.h"

#include "common/service_locator.h"
#include "config/storage.h"
#include "provider/network_access.h"
#include "services/network_image/network_image_ssl.h"
#include "support/fake_cloud/fake_cloud.h"
#include "support/temp_folder_fixture.h"
#include "support/test_certificates.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QThread>

#include <gtest/gtest.h>

namespace {
namespace second_screen_adverts_test {

QByteArray picture()
{
    QImage image(4, 4, QImage::Format_ARGB32);
    image.fill(QColor(20, 120, 220));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    // QImage::save needs a device that is already open for writing.
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// Local servers answer within a few loop turns; the limit only stops a hang.
void spinUntil(const std::function<bool()> &done)
{
    QElapsedTimer timer;
    timer.start();
    // Returns silently at the limit, so the caller has to check the condition itself afterwards.
    while (!done() && timer.elapsed() < 10000) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        QThread::msleep(1);
    }
}

class SecondScreenAdvertsTest : public TempFolderFixture {
protected:
    void SetUp() override
    {
        TempFolderFixture::SetUp();
        Storage::resetForTests();
        NetworkImageSSL::clearCache();
        QDir().mkpath(path(QStringLiteral("ca")));
        QDir().mkpath(path(QStringLiteral("other-ca")));
        m_trusted = std::make_unique<TestCertificates>(path(QStringLiteral("ca")));
        m_untrusted = std::make_unique<TestCertificates>(path(QStringLiteral("other-ca")));
        const auto good = m_trusted->issueServer(QStringLiteral("adverts"));
        const auto bad = m_untrusted->issueServer(QStringLiteral("impostor"));
        ASSERT_TRUE(m_server.startTls(good.certificate, good.key));
        ASSERT_TRUE(m_impostor.startTls(bad.certificate, bad.key));
        ASSERT_TRUE(m_plain.start());
        // Just the first authority becomes trusted. The impostor's certificate is issued by the
        // other one, so its verification must fail.
        NetworkAccess::shared()->addTrustedCertificates({m_trusted->caCertificate()});
        // The same path and picture on each server, so that the connection alone makes the
        // difference.
        for (FakeCloud *server : {&m_server, &m_impostor, &m_plain})
            server->on("GET", QStringLiteral("/ad.png"), FakeReply::raw(200, picture(), "image/png"));
    }
    void TearDown() override
    {
        NetworkImageSSL::clearCache();
        ServiceLocator::remove<NetworkAccess>();
        Storage::resetForTests();
        TempFolderFixture::TearDown();
    }

    std::unique_ptr<TestCertificates> m_trusted;
    std::unique_ptr<TestCertificates> m_untrusted;
    FakeCloud m_server;
    FakeCloud m_impostor;
    FakeCloud m_plain;
};

TEST_F(SecondScreenAdvertsTest, OnlyAdvertsFromVerifiedHttpsServersAreFetchedAndShown)
{
    const QString good = m_server.baseUrl() + QStringLiteral("/ad.png");
    const QString impostor = m_impostor.baseUrl() + QStringLiteral("/ad.png");
    const QString plain = m_plain.baseUrl() + QStringLiteral("/ad.png");
    // Guards the test itself: were this server to use https, the refusal of plain http would go
    // untested.
    ASSERT_TRUE(plain.startsWith(QStringLiteral("http:")));
    // Five candidates: trusted https, untrusted https, http, a file address and a bare path.
    Json list = Json::array();
    for (const QString &address :
         {good, impostor, plain, QStringLiteral("file://") + path(QStringLiteral("ad.png")),
          path(QStringLiteral("ad.png"))})
        list.push_back(Json{{"metaId", address.toStdString()}, {"metaType", 1}});

    SecondscreenController controller;
    SecondSliderCarouselWidget carousel(&controller);
    // The envelope carries its payload as text, so the list is dumped to a string first.
    controller.receiveData(SecondSendService::envelopeText(
        SecondCodes::images, QString::fromStdString(Json{{"data", list}}.dump())));
    spinUntil([&] { return controller.state.imageCount.value() > 0; });
    // The built-in picture and the two https adverts are in the carousel.
    ASSERT_EQ(controller.state.imageCount.value(), 3);
    carousel.rebuild();
    spinUntil([&] { return carousel.shownAdverts().contains(good); });

    // The impostor was counted above because its address is https; it drops out when its
    // certificate is checked.
    EXPECT_EQ(carousel.shownAdverts(), QStringList{good});
    // One request means the picture was not fetched a second time during the rebuild.
    EXPECT_EQ(m_server.requests().size(), 1);
    // The TLS handshake fails before any HTTP request is sent, so the list stays empty.
    EXPECT_TRUE(m_impostor.requests().isEmpty());
    EXPECT_TRUE(m_plain.requests().isEmpty());
}

} // namespace second_screen_adverts_test
} // namespace
