/*
 * Pins how a department passes between its cloud form, DeptBriefDTO, and its stored form,
 * DeptBrief. fromDTO fills the columns and keeps the content as JSON text in jsonContent; toDTO
 * builds the cloud form again, taking the columns first and the text for values that have no
 * column. The branch token is held back on the way into storage, so it comes back empty.
 * cloudDepartment supplies the filled department that the round trips share, and the remaining
 * checks cover sales channels, the logo address and the receipt switches.
 */
#include "data/basic/dept_brief.h"

#include "support/failure_of.h"

#include <gtest/gtest.h>

namespace {

Json parseDept(const char *text)
{
    return PosJson::parse(QByteArray(text));
}

// The cloud's department with every value, the branch token among them.
DeptBriefDTO cloudDepartment()
{
    return DeptBriefDTO::fromJson(parseDept(
        R"({"deptCode":"D1","deptName":"Main Street","identityCode":"MS","branchID":"B-7",)"
        R"("updateAt":"2024-03-05T09:20:00.000Z","logoPath":"logo/d1.png",)"
        R"("replyTo":"shop@example.com","qivID":1700000000000123457,)"
        R"("qivBranchToken":"branch-token-1","eftposLink":3,"eftposNotPrintCustomerCopy":1,)"
        R"("eftposMerchantReceipt":0,"eftposDeclinedPrint":2,"scaleScanMethod":4,)"
        R"("customScaleScanMethod":5,"maxDiscountPerValue":12.5,"maxDiscountCashValue":20.0})"));
}

TEST(DeptBriefTest, TheRowKeepsEveryValueButTheBranchToken)
{
    DeptBrief row;
    row.fromDTO(cloudDepartment());
    ASSERT_TRUE(row.jsonContent);
    EXPECT_FALSE(row.jsonContent->contains("qivBranchToken"));
    // The whole form is searched as text, because a token inside jsonContent would not show up as
    // a key of its own.
    EXPECT_FALSE(PosJson::dump(row.toJson()).contains("branch-token-1"));
    EXPECT_FALSE(PosJson::dump(RecordRows::toRow(row)).contains("branch-token-1"));

    // Sixteen values come back; the token comes from the secret store only.
    Json expected = cloudDepartment().toJson();
    // The token becomes null instead of vanishing, since the cloud form writes its keys even when
    // they have no value.
    expected["qivBranchToken"] = nullptr;
    EXPECT_EQ(PosJson::dump(row.toDTO().toJson()), PosJson::dump(expected));
    EXPECT_EQ(PosJson::dump(DeptBrief::fromJson(row.toJson()).toDTO().toJson()),
              PosJson::dump(expected));
}

TEST(DeptBriefTest, AnOlderRowLosesTheTokenItsContentStillHolds)
{
    const Json older = parseDept(
        R"({"deptCode":"D1","jsonContent":"{\"deptCode\":\"D1\",\"qivBranchToken\":\"old-token\",\"eftposLink\":3}"})");
    const DeptBrief read = DeptBrief::fromJson(older);
    // The token is taken out while reading; the other keys keep their order and values.
    EXPECT_EQ(read.jsonContent, R"({"deptCode":"D1","eftposLink":3})");
    EXPECT_FALSE(read.toDTO().qivBranchToken);
    EXPECT_EQ(read.toDTO().eftposLink, 3);

    // Nor does a row whose content was set in code write it.
    DeptBrief set;
    // Assigning the field bypasses fromJson, so writing and toDTO each have to leave the token out
    // themselves.
    set.jsonContent = QStringLiteral(R"({"qivBranchToken":"old-token","scaleScanMethod":2})");
    EXPECT_EQ(set.toJson()["jsonContent"], Json(R"({"scaleScanMethod":2})"));
    EXPECT_FALSE(set.toDTO().qivBranchToken);
}

TEST(DeptBriefTest, ColumnsWinOverTheContent)
{
    DeptBrief row;
    row.fromDTO(cloudDepartment());
    row.deptName = QStringLiteral("High Street");
    // An emptied column counts as well: replyTo stays empty although the content still holds a
    // value.
    row.replyTo.reset();
    const DeptBriefDTO dto = row.toDTO();
    EXPECT_EQ(dto.deptName, "High Street");
    EXPECT_FALSE(dto.replyTo);
    // scaleScanMethod has no column, so its 4 can only come from the content.
    EXPECT_EQ(dto.scaleScanMethod, 4);

    // Without content the four values that have no column are empty.
    row.jsonContent = QString();
    const DeptBriefDTO bare = row.toDTO();
    EXPECT_FALSE(bare.qivBranchToken);
    EXPECT_FALSE(bare.eftposLink);
    EXPECT_FALSE(bare.scaleScanMethod);
    EXPECT_FALSE(bare.customScaleScanMethod);
    // qivID and the discount have columns of their own and do not need the content.
    EXPECT_EQ(bare.qivID, 1700000000000123457LL);
    EXPECT_EQ(bare.maxDiscountPerValue, 12.5);

    // A list, a text that is no JSON and a JSON text all fail with the same message, which names
    // the department but does not repeat the content.
    for (const char *content : {"[1]", "oops", "\"text\""}) {
        DeptBrief broken;
        broken.deptCode = QStringLiteral("D9");
        broken.jsonContent = QString::fromLatin1(content);
        EXPECT_EQ(failureOf([&] { broken.toDTO(); }),
                  "DeptBrief: jsonContent of department D9 is not a JSON object")
            << content;
    }
}

TEST(DeptBriefTest, SalesChannelsAreReadButNeitherWrittenNorStored)
{
    DeptBrief row = DeptBrief::fromJson(parseDept(
        R"({"deptCode":"D1","salesChannelList":[{"channelCode":"WEB","channelName":"Web shop"}]})"));
    ASSERT_TRUE(row.salesChannelList);
    ASSERT_EQ(row.salesChannelList->size(), 1);
    EXPECT_EQ(row.salesChannelList->front().channelName, "Web shop");
    EXPECT_FALSE(row.toJson().contains("salesChannelList"));
    EXPECT_FALSE(RecordRows::toRow(row).contains("salesChannelList"));
    // fromDTO leaves the list as it was.
    row.fromDTO(cloudDepartment());
    EXPECT_TRUE(row.salesChannelList);
}

TEST(DeptBriefDtoTest, LogoPathJoinsTheBaseAddress)
{
    DeptBriefDTO dto;
    // No path and an empty path both give an empty text, not the bare base address.
    EXPECT_EQ(dto.getLogoPath("https://files.example.com"), "");
    dto.logoPath = QString();
    EXPECT_EQ(dto.getLogoPath("https://files.example.com"), "");
    dto.logoPath = QStringLiteral("/logo/d1.png");
    // No check for slashes already there.
    EXPECT_EQ(dto.getLogoPath("https://files.example.com/"),
              "https://files.example.com///logo/d1.png");
}

struct ReceiptCase {
    const char *name;
    std::optional<qint64> department;
    qint64 account;
    PrintParameters expected;
};

TEST(DeptBriefDtoTest, OnlyZeroTakesTheAccountReceiptSwitches)
{
    // The department's value decides unless it is 0, which hands the decision to the account: 0
    // with an account value of 1 ends up like 1. A 1 gives {false, true, true}, a 2 or an empty
    // value gives {true, false, false}. The first member is reversed because its switch forbids
    // printing while the other two ask for it.
    const std::vector<ReceiptCase> cases{
        {"0 takes the account's 1", 0, 1, {false, true, true}},
        {"0 takes the account's 0", 0, 0, {true, false, false}},
        {"2 whatever the account", 2, 1, {true, false, false}},
        {"1 whatever the account", 1, 0, {false, true, true}},
        {"empty does not fall back", std::nullopt, 1, {true, false, false}},
    };
    for (const ReceiptCase &c : cases) {
        // The same value goes into all three switches, so one case covers each of them.
        DeptBriefDTO dto;
        dto.eftposNotPrintCustomerCopy = c.department;
        dto.eftposMerchantReceipt = c.department;
        dto.eftposDeclinedPrint = c.department;
        AccInformationSetting account;
        account.eFTPOSNotPrintCustomerCopy = c.account;
        account.eFTPOSMerchantReceipt = c.account;
        account.eFTPOSDeclinedPrint = c.account;
        EXPECT_EQ(dto.getEftposIsPrint(account), c.expected) << c.name;
    }
}

TEST(DeptBriefDtoTest, TheBranchTokenIsSecret)
{
    EXPECT_EQ(RecordFields::secretFieldsOf("DeptBriefDTO"), QStringList{"qivBranchToken"});
    // The stored form leaves it out; the cloud's form keeps it.
    EXPECT_FALSE(cloudDepartment().toJsonForm(DeptBriefDTO::storedForm).contains("qivBranchToken"));
    EXPECT_EQ(cloudDepartment().toJson()["qivBranchToken"], Json("branch-token-1"));
}

} // namespace
