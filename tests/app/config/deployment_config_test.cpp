/*
 * Checks how the deployment file is read and written, in a temporary folder. Each test writes raw
 * bytes to the real path and reads them back through DeploymentConfig. A missing, broken or
 * wrongly typed file has to give empty defaults without throwing.
 */
#include "config/deployment_config.h"

#include "support/log_capture.h"
#include "support/temp_folder_fixture.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

namespace {
namespace deployment_config_test {

class DeploymentConfigTest : public TempFolderFixture {
protected:
    // Returns void because ASSERT_TRUE needs it; a failure leaves only this helper, not the
    // calling test.
    static void writeFile(const QByteArray &bytes)
    {
        QDir().mkpath(AppFolders::applicationSupport());
        QFile file(DeploymentConfig::filePath());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(bytes);
    }
};

TEST_F(DeploymentConfigTest, TheFileGivesTheDefaultsAndAnythingElseLeavesThemEmpty)
{
    // No file exists yet at this point.
    EXPECT_EQ(DeploymentConfig::read().defaultCloudAddress(), QString());
    EXPECT_FALSE(DeploymentConfig::read().usesFileSecretStore());

    // As the demo set-up writes it, with keys of its own beside ours.
    writeFile(R"({"defaultCloudServerAddress":"http://127.0.0.1:8080/","defaultMerchantID":"M1",)"
              R"("secretStore":"file","bucketUrl":"https://bucket.example.test/","note":"demo"})");
    const DeploymentConfig read = DeploymentConfig::read();
    EXPECT_EQ(read.defaultCloudAddress(), "http://127.0.0.1:8080/");
    EXPECT_EQ(read.demoMerchantID(), "M1");
    EXPECT_TRUE(read.usesFileSecretStore());
    EXPECT_EQ(read.bucketUrl, "https://bucket.example.test/");
    EXPECT_EQ(read.loyaltyServerAddress, std::nullopt);

    // Cut-off JSON, a list in place of an object, and a number where text is expected.
    for (const QByteArray &bad : {QByteArray("{\"defaultMerchantID\":"), QByteArray("[]"),
                                 QByteArray(R"({"defaultMerchantID":42})")}) {
        SCOPED_TRACE(bad.toStdString());
        // A new capture for each text, so the logged path must come from this read.
        LogCapture log;
        writeFile(bad);
        const DeploymentConfig empty = DeploymentConfig::read();
        EXPECT_EQ(empty.demoMerchantID(), QString());
        EXPECT_FALSE(empty.usesFileSecretStore());
        EXPECT_TRUE(log.joined().contains(DeploymentConfig::filePath()));
    }

    // Only the value "file" selects the file store.
    writeFile(R"({"secretStore":"keyring"})");
    EXPECT_FALSE(DeploymentConfig::read().usesFileSecretStore());
}

TEST_F(DeploymentConfigTest, ThePaymentObjectIsReadWholeAndWrittenBack)
{
    writeFile(R"({"defaultMerchantID":"M1","payment":{"corvessa":{"host":"https://c.example.test"}}})");
    DeploymentConfig read = DeploymentConfig::read();
    EXPECT_EQ(read.demoMerchantID(), "M1");
    EXPECT_EQ(read.payment, (Json{{"corvessa", {{"host", "https://c.example.test"}}}}));

    read.payment["supay"] = Json{{"host", "https://s.example.test"}};
    DeploymentConfig::write(read);
    // The entry read from the file and the one added here: writing back must not lose the first.
    EXPECT_EQ(DeploymentConfig::read().payment.size(), 2u);

    // Text in place of an object reads as an empty object.
    writeFile(R"({"payment":"https://c.example.test"})");
    EXPECT_EQ(DeploymentConfig::read().payment, Json::object());
}

} // namespace deployment_config_test
} // namespace
