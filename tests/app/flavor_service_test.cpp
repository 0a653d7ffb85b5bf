/*
 * Checks how the flavour picks the application title and how it passes through Storage. The
 * flavour is static state that setFlavor changes in memory, loadLocalFlavor takes from storage and
 * initFlavor sets and stores.
 */
#include "flavor_service.h"

#include "config/storage.h"

#include "support/await_task.h"
#include "support/temp_folder_fixture.h"

#include <gtest/gtest.h>

namespace {
namespace flavor_service_test {

class FlavorServiceTest : public TempFolderFixture {
protected:
    void SetUp() override
    {
        TempFolderFixture::SetUp();
        Storage::resetForTests();
    }
    void TearDown() override
    {
        // The flavour is static and would carry over into the next test.
        FlavorService::setFlavor(QString::fromLatin1(FlavorService::defaultFlavor));
        Storage::resetForTests();
        TempFolderFixture::TearDown();
    }
};

TEST_F(FlavorServiceTest, TheTitleFollowsTheFlavourExactly)
{
    // Names are matched with their case, so "corvessa" gets the default title, as the empty name
    // does. The space at the end belongs to the title.
    const std::vector<std::pair<QString, QString>> cases = {
        {"Qiv", "QivPOS Retail "},
        {"Corvessa", "CvPOS Retail "},
        {"corvessa", "QivPOS Retail "},
        {"", "QivPOS Retail "},
    };
    for (const auto &[flavor, title] : cases) {
        SCOPED_TRACE(flavor.toStdString());
        FlavorService::setFlavor(flavor);
        EXPECT_EQ(FlavorService::getAppTitle(), title);
    }
}

TEST_F(FlavorServiceTest, TheDisplayProcessReadsBackTheFlavourStartUpStored)
{
    FlavorService::setFlavor(QStringLiteral("Corvessa"));
    awaitTask(FlavorService::loadLocalFlavor());
    // Nothing is stored yet, so loading falls back to "Qiv" and does not keep the value set in
    // memory.
    EXPECT_EQ(FlavorService::flavor(), "Qiv");

    awaitTask(Storage::instance().setString(QStringLiteral("brannix_flavor"),
                                            QStringLiteral("Corvessa")));
    // After the reset the value has to come from what was saved, as it would in another process.
    Storage::resetForTests();
    awaitTask(FlavorService::loadLocalFlavor());
    EXPECT_EQ(FlavorService::flavor(), "Corvessa");

    awaitTask(FlavorService::initFlavor());
    // Start-up replaces the stored "Corvessa" too, which the read after another reset confirms.
    EXPECT_EQ(FlavorService::flavor(), "Qiv");
    Storage::resetForTests();
    EXPECT_EQ(awaitTask(Storage::instance().getString(QStringLiteral("brannix_flavor"))),
              std::optional<QString>(QStringLiteral("Qiv")));
}

} // namespace flavor_service_test
} // namespace
