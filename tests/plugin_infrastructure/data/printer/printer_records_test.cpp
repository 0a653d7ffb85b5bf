/*
 * Checks how printer records pass between JSON, fields, table rows and debug text. The forms do
 * not hold the same keys, so the tests compare them pairwise: locationName is written to JSON but
 * is neither read back nor put in a row, and itemCode is read from JSON but gets no column.
 */
#include "data/printer/printer_device_brief.h"
#include "data/printer/printer_location_category_brief.h"
#include "data/printer/printer_location_product_brief.h"

#include <gtest/gtest.h>

namespace {

Json parsePrinter(const char *text)
{
    return PosJson::parse(QByteArray(text));
}

TEST(PrinterDeviceBriefTest, OnlyTrueOrOneMakesADeviceActive)
{
    const PrinterDeviceBrief device =
        PrinterDeviceBrief::fromJson(parsePrinter(R"({"deviceId":"DEV-1","active":"1"})"));
    // The text "1" is not the number 1, so it does not count as active. Written back, the flag
    // becomes the number 0.
    EXPECT_FALSE(device.active);
    EXPECT_EQ(device.toJson()["active"], Json(0));
    EXPECT_TRUE(PrinterDeviceBrief::fromJson(parsePrinter(R"({"active":true})")).active);
}

TEST(PrinterDeviceBriefTest, TheLocationNameIsWrittenButNeitherReadNorStored)
{
    PrinterDeviceBrief device;
    device.deviceId = QStringLiteral("DEV-1");
    device.locationName = QStringLiteral("Kitchen");
    const Json json = device.toJson();
    EXPECT_EQ(json["locationName"], Json("Kitchen"));
    EXPECT_FALSE(PrinterDeviceBrief::fromJson(json).locationName);
    EXPECT_FALSE(RecordRows::toRow(device).contains("locationName"));
}

TEST(PrinterDeviceBriefTest, ToStringShowsEmptyFieldsAsNull)
{
    // The JSON has no model, so that field shows as null. instructionSet, syncStatus and
    // locationName are filled here and still do not appear in the text.
    PrinterDeviceBrief device = PrinterDeviceBrief::fromJson(parsePrinter(
        R"({"deviceId":"DEV-1","name":"Kitchen","port":"usb","settings":"1-2","location":"KIT",)"
        R"("instructionSet":"ESC","productId":"0202","vendorId":"04b8","active":1,"syncStatus":1,)"
        R"("createAt":"2024-03-01T08:00:00.000Z","updateAt":"2024-03-05T09:20:00.000Z"})"));
    device.locationName = QStringLiteral("Kitchen");
    EXPECT_EQ(device.toString(),
              "PrinterDeviceBrief{id: DEV-1, name: Kitchen, model: null, port: usb, settings: 1-2, "
              "location: KIT, productId: 0202, vendorId: 04b8, active: true, "
              "createAt: 2024-03-01T08:00:00.000Z, updateAt: 2024-03-05T09:20:00.000Z}");
    EXPECT_EQ(PrinterDeviceBrief().toString(),
              "PrinterDeviceBrief{id: null, name: null, model: null, port: null, settings: null, "
              "location: null, productId: null, vendorId: null, active: false, createAt: null, "
              "updateAt: null}");
}

TEST(PrinterLocationAssignmentTest, TheCloudCodeIsNoColumn)
{
    const PrinterLocationProductBrief product =
        PrinterLocationProductBrief::fromJson(parsePrinter(R"({"pid":1,"itemCode":"P-100"})"));
    // itemCode is kept apart from productCode: reading the one must not fill the other.
    EXPECT_FALSE(product.productCode);
    EXPECT_EQ(product.itemCode, "P-100");
    EXPECT_FALSE(RecordRows::toRow(product).contains("itemCode"));

    const PrinterLocationCategoryBrief category = PrinterLocationCategoryBrief::fromJson(
        parsePrinter(R"({"pid":2,"itemCode":"CAT-1","stopFlag":"1"})"));
    EXPECT_FALSE(category.categoryCode);
    // As with active above, a flag given as the text "1" is not taken as set.
    EXPECT_FALSE(category.stopFlag);
    EXPECT_FALSE(RecordRows::toRow(category).contains("itemCode"));
}

} // namespace
