/*
 * Gives REST provider tests a fake cloud on loopback and options that point at it. The locator and
 * the header hook outlive a single test, so SetUp and TearDown both reset them. A derived fixture
 * must call this SetUp first, since the options and the running cloud exist only after it.
 */
#pragma once

#include "common/service_locator.h"
#include "config/infrastructure_options.h"
#include "data/common/record_base.h"
#include "provider/data_header.h"
#include "provider/network_access.h"
#include "provider/restful_data_provider.h"
#include "support/event_loop_wait.h"
#include "support/fake_cloud/fake_cloud.h"
#include "support/temp_folder_fixture.h"

#include <QTcpServer>

#include <qcoro/qcorotask.h>

#include <gtest/gtest.h>

// A request body given as plain JSON.
struct JsonBody : ToJsonSerializable {
    explicit JsonBody(Json value)
        : value(std::move(value))
    {
    }
    Json toJson() const override { return value; }
    Json value;
};

// Serves as the reader where a test wants the answer's JSON as it came, with no record type in
// between.
inline Json identity(const Json &json)
{
    return json;
}

// Options in the locator, wired as start-up wires them, with the cloud
// address pointing at a fake cloud on loopback.
class RestProviderFixture : public TempFolderFixture {
protected:
    void SetUp() override
    {
        TempFolderFixture::SetUp();
        ServiceLocator::reset();
        DataHeader::beforeBuildHeaders = nullptr;
        ASSERT_TRUE(m_cloud.start());
        m_options =
            ServiceLocator::put<InfrastructureOptions>(std::make_shared<InfrastructureOptions>());
        // The cloud has to be started by now, as its address goes into the options here.
        m_options->cloudServerAddress = m_cloud.baseUrl();
        m_options->configRemoteAccessSettings([](InfrastructureRemoteAccessSettings &settings) {
            settings.buildHeaders = [](ProviderTypes type) {
                return DataHeader::buildHeaders(type);
            };
            settings.getBaseUrl = DataHeader::getBaseUrl;
        });
    }

    void TearDown() override
    {
        DataHeader::beforeBuildHeaders = nullptr;
        ServiceLocator::reset();
        TempFolderFixture::TearDown();
    }

    // A loopback port with nothing listening on it.
    static quint16 closedPort()
    {
        QTcpServer probe;
        // Port 0 lets the system pick a free port. The number is read before close(), because a
        // closed QTcpServer reports port 0.
        EXPECT_TRUE(probe.listen(QHostAddress::LocalHost, 0));
        const quint16 port = probe.serverPort();
        probe.close();
        return port;
    }

    FakeCloud m_cloud;
    std::shared_ptr<InfrastructureOptions> m_options;
};
