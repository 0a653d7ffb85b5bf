/*
 * Pins down how a TicketPrinter is written to JSON and read back, and how printer names map to
 * enum values. Writing and reading are checked as a pair, then reading is tried alone on accepted
 * and rejected texts. Name lookup is the lenient side: an unknown name gives a default, where a
 * bad index in JSON throws.
 */
#include "services/print/model/ticket_printer.h"

#include <gtest/gtest.h>

namespace {
namespace ticket_printer_test {

TEST(TicketPrinterTest, WritesItsKeysInOrderWithTheIndexesAsText)
{
    TicketPrinter printer;
    printer.printerId = QStringLiteral("p1");
    printer.address = QStringLiteral("10.0.0.9");
    printer.port = QStringLiteral("9101");
    printer.isBle = false;
    printer.typePrinter = ExtraPrinterType::buildin;
    printer.mode = PrinterModeTypes::TSPL;
    // The dumped text is compared whole, so key order counts too. Unset fields such as deviceName
    // appear as null, and the enums appear as quoted indexes: buildin as "3", TSPL as "2".
    EXPECT_EQ(PosJson::dump(printer.toJson()),
              QStringLiteral(R"({"printerId":"p1","deviceName":null,"address":"10.0.0.9","port":"9101",)"
                             R"("vendorId":null,"productId":null,"state":null,"isBle":false,)"
                             R"("typePrinter":"3","mode":"2"})"));
    const TicketPrinter back = TicketPrinter::fromJson(printer.toJson());
    EXPECT_EQ(back.typePrinter, ExtraPrinterType::buildin);
    EXPECT_EQ(back.mode, PrinterModeTypes::TSPL);
    EXPECT_EQ(back.port, QStringLiteral("9101"));

    TicketPrinter bare;
    bare.mode = PrinterModeTypes::ESC;
    const Json written = bare.toJson();
    // An unset type is left out altogether instead of being written as null.
    EXPECT_FALSE(written.contains("typePrinter"));
    EXPECT_THROW(TicketPrinter::fromJson(written), std::exception) << "no typePrinter cannot be read back";
}

TEST(TicketPrinterTest, ReadsFlagsAndIndexesStrictly)
{
    struct Case {
        const char *json;
        bool reads;
        std::optional<bool> isBle = std::nullopt;
    };
    // A flag that is neither true nor 1, such as the text "true", reads as false without an error,
    // and a missing one stays unset. The indexes must both be present, be text and be in range:
    // the number 2, "4" for the type and "3" for the mode are refused.
    const Case cases[] = {
        {R"({"isBle": 1, "typePrinter": "0", "mode": "0"})", true, true},
        {R"({"isBle": true, "typePrinter": "0", "mode": "0"})", true, true},
        {R"({"isBle": "true", "typePrinter": "0", "mode": "0"})", true, false},
        {R"({"isBle": 0, "typePrinter": "0", "mode": "0"})", true, false},
        {R"({"typePrinter": "2", "mode": "1"})", true},
        {R"({"mode": "0"})", false},
        {R"({"typePrinter": "2"})", false},
        {R"({"typePrinter": 2, "mode": "0"})", false},
        {R"({"typePrinter": "4", "mode": "0"})", false},
        {R"({"typePrinter": "2", "mode": "3"})", false},
        {R"({"typePrinter": "x", "mode": "0"})", false},
    };
    for (const Case &c : cases) {
        if (!c.reads) {
            // Parsing happens inside the expectation as well, so a rejected text has to be valid
            // JSON for the throw to come from fromJson.
            EXPECT_THROW(TicketPrinter::fromJson(Json::parse(c.json)), std::exception) << c.json;
            continue;
        }
        const TicketPrinter printer = TicketPrinter::fromJson(Json::parse(c.json));
        EXPECT_EQ(printer.isBle, c.isBle) << c.json;
    }
}

TEST(TicketPrinterTest, NamesMatchExactly)
{
    EXPECT_EQ(PrinterEnums::stringToExtraPrinterType(QStringLiteral("usb")), ExtraPrinterType::usb);
    EXPECT_EQ(PrinterEnums::stringToExtraPrinterType(QStringLiteral("buildin")), ExtraPrinterType::buildin);
    // Unknown names fall back to network, and a different case is enough to be unknown, as "USB"
    // shows.
    EXPECT_EQ(PrinterEnums::stringToExtraPrinterType(QStringLiteral("serial")), ExtraPrinterType::network);
    EXPECT_EQ(PrinterEnums::stringToExtraPrinterType(QStringLiteral("USB")), ExtraPrinterType::network);
    EXPECT_EQ(PrinterEnums::stringToPrinterModeTypes(QStringLiteral("TSPL")), PrinterModeTypes::TSPL);
    EXPECT_EQ(PrinterEnums::stringToPrinterModeTypes(QStringLiteral("esc")), PrinterModeTypes::ESC);
    // This line proves the exact match for modes: "cpcl" falls back to ESC, whereas "esc" gives
    // ESC either way.
    EXPECT_EQ(PrinterEnums::stringToPrinterModeTypes(QStringLiteral("cpcl")), PrinterModeTypes::ESC);
    EXPECT_EQ(PrinterEnums::text(ExtraPrinterType::network), QStringLiteral("ExtraPrinterType.network"));
    EXPECT_EQ(PrinterEnums::text(PrintMethods::drawer), QStringLiteral("PrintMethods.drawer"));
}

} // namespace ticket_printer_test
} // namespace
