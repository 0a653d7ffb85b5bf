/*
 * Checks the payment plug-in's key/value store and its two input validators. Each storage case
 * works in a temporary folder with both stores reset. Values are written through LocalStorage,
 * both stores are then reset as a restart would do, and the values are read again, so they must
 * come from the file. The init() call has to be awaited before LocalStorage is used, and again
 * after each reset. The validator cases need no fixture and run through tables of texts.
 */
#include "config/storage.h"
#include "support/await_task.h"
#include "support/temp_folder_fixture.h"
#include "utils/local_storage.h"
#include "utils/validator.h"

#include <QFile>

#include <gtest/gtest.h>

namespace {
namespace payment_storage_test {

using payment::LocalStorage;
using payment::Validator;

class PaymentStorageTest : public TempFolderFixture {
protected:
    void SetUp() override
    {
        TempFolderFixture::SetUp();
        // The stores are process-wide singletons, so what an earlier case opened would still be in
        // use here. They are reset only after the temporary folder exists.
        Storage::resetForTests();
        LocalStorage::resetForTests();
    }
    void TearDown() override
    {
        // Undoes SetUp in reverse: the plug-in's store, then the application's store, and the
        // folder last, once neither store has it open.
        LocalStorage::resetForTests();
        Storage::resetForTests();
        TempFolderFixture::TearDown();
    }
    // As a restarted till: both stores forget what they had opened.
    static void restartProcess()
    {
        Storage::resetForTests();
        LocalStorage::resetForTests();
    }
};

TEST_F(PaymentStorageTest, EveryCallBeforeInitFailsWithTheMissingStoreError)
{
    LocalStorage &store = LocalStorage::instance();
    // The await belongs inside the macro, because an exception thrown in a coroutine surfaces
    // where its task is awaited.
    EXPECT_THROW(awaitTask(store.getJSON(QStringLiteral("fiserv_settings"))),
                 payment::MissingStoreError);
    EXPECT_THROW(awaitTask(store.getString(QStringLiteral("consilion_token"))),
                 payment::MissingStoreError);
    EXPECT_THROW(awaitTask(store.setString(QStringLiteral("consilion_token"), QStringLiteral("t"))),
                 payment::MissingStoreError);
    EXPECT_THROW(awaitTask(store.setJSON(QStringLiteral("spi_settings"), Json::object())),
                 payment::MissingStoreError);
    EXPECT_THROW(awaitTask(store.remove(QStringLiteral("spi_settings"))),
                 payment::MissingStoreError);
    // Nothing was written by the refused calls.
    EXPECT_FALSE(QFile::exists(Storage::storeFilePath()));
}

TEST_F(PaymentStorageTest, ValuesReadBackInANewProcessUnderTheirVerbatimKeys)
{
    awaitTask(LocalStorage::instance().init());
    // Mixes a string and a number, so the comparison after the restart also shows that the port
    // comes back as a number and not as text.
    Json linkly = {{"ip", "192.168.1.20"}, {"port", 2011}};
    EXPECT_TRUE(awaitTask(
        LocalStorage::instance().setJSON(QStringLiteral("linkly_on_perm_settings"), linkly)));
    EXPECT_TRUE(awaitTask(LocalStorage::instance().setString(QStringLiteral("consilion_token"),
                                                             QStringLiteral("abc"))));
    EXPECT_TRUE(awaitTask(
        LocalStorage::instance().setJSON(QStringLiteral("spi_settings"), Json{{"a", 1}})));

    restartProcess();
    awaitTask(LocalStorage::instance().init());
    const std::optional<Json> read =
        awaitTask(LocalStorage::instance().getJSON(QStringLiteral("linkly_on_perm_settings")));
    ASSERT_TRUE(read.has_value());
    EXPECT_EQ(*read, linkly);
    EXPECT_EQ(awaitTask(LocalStorage::instance().getString(QStringLiteral("consilion_token"))),
              QStringLiteral("abc"));
    // The application reads the same file without the plug-in's help.
    EXPECT_TRUE(awaitTask(Storage::instance().getString(QStringLiteral("linkly_on_perm_settings")))
                    .has_value());

    // The removal is judged after another restart, which proves that it reached the file. The
    // Linkly record must survive it, so removing one key leaves its neighbour alone.
    EXPECT_TRUE(awaitTask(LocalStorage::instance().remove(QStringLiteral("spi_settings"))));
    restartProcess();
    awaitTask(LocalStorage::instance().init());
    EXPECT_FALSE(
        awaitTask(LocalStorage::instance().getJSON(QStringLiteral("spi_settings"))).has_value());
    EXPECT_TRUE(
        awaitTask(LocalStorage::instance().getJSON(QStringLiteral("linkly_on_perm_settings")))
            .has_value());
}

TEST_F(PaymentStorageTest, AbsentKeysReadEmptyAndAStoredNonJsonTextIsAFormatError)
{
    awaitTask(LocalStorage::instance().init());
    // An absent key differs by call: getString() gives an empty text, getJSON() gives no value.
    // QString() equals any empty string, so this line does not tell null from empty.
    EXPECT_EQ(awaitTask(LocalStorage::instance().getString(QStringLiteral("heupay_settings"))),
              QString());
    EXPECT_FALSE(
        awaitTask(LocalStorage::instance().getJSON(QStringLiteral("heupay_settings"))).has_value());

    // setString() accepts the broken text without parsing it. The error appears only when
    // getJSON() reads it, and as an exception, so a damaged record cannot be mistaken for an
    // absent one.
    awaitTask(LocalStorage::instance().setString(QStringLiteral("heupay_settings"),
                                                 QStringLiteral("{not json")));
    EXPECT_THROW(awaitTask(LocalStorage::instance().getJSON(QStringLiteral("heupay_settings"))),
                 PosError);
}

TEST(PaymentValidatorTest, AddressesAreFourDottedDecimalsUpTo255)
{
    // Leading zeros are accepted up to three digits, so 010 passes and 0001 fails. The text with a
    // final newline catches a pattern ending in a dollar sign, which in many regex engines also
    // matches just before that newline.
    const struct {
        const char *text;
        bool valid;
    } cases[] = {
        {"192.168.1.10", true},    {"010.0.0.1", true},  {"0.0.0.0", true},
        {"255.255.255.255", true}, {"256.1.1.1", false}, {"1.2.3", false},
        {"1.2.3.4.5", false},      {"1.2.3.4 ", false},  {"1.2.3.4\n", false},
        {"localhost", false},      {"", false},          {"0001.2.3.4", false},
    };
    for (const auto &c : cases)
        EXPECT_EQ(Validator::isIP(QString::fromUtf8(c.text)), c.valid) << c.text;
}

TEST(PaymentValidatorTest, PortsRunFrom1To65534)
{
    // The upper bound is tested on both sides: 65534 passes and 65535 fails. The twenty-digit text
    // exceeds even a 64-bit integer and must be refused, not wrapped into range. Signs and spaces,
    // which number parsers often tolerate, are refused too.
    const struct {
        const char *text;
        bool valid;
    } cases[] = {
        {"1", true},      {"65534", true},  {"2011", true}, {"0", false},
        {"65535", false}, {"70000", false}, {"-1", false},  {"12a", false},
        {"", false},      {" 80", false},   {"+80", false}, {"99999999999999999999", false},
    };
    for (const auto &c : cases)
        EXPECT_EQ(Validator::isPort(QString::fromUtf8(c.text)), c.valid) << c.text;
}

} // namespace payment_storage_test
} // namespace
