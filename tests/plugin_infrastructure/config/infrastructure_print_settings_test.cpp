/*
 * Checks printer lookup through two optional callbacks, one giving the printer list and one the
 * machine's own printer. An unset callback and one that answers nothing both give no printer.
 */
#include "config/infrastructure_print_settings.h"

#include <gtest/gtest.h>

namespace {

TicketPrinter printer(std::optional<QString> id, QString name = QString())
{
    TicketPrinter p;
    p.printerId = std::move(id);
    p.deviceName = std::move(name);
    return p;
}

TEST(PrintSettings, GetPrinterByIdAnswersTheFirstMatchOfTheList)
{
    InfrastructurePrintSettings settings;
    EXPECT_FALSE(settings.getPrinterById("P1"));

    settings.printers = [] { return QList<TicketPrinter>(); };
    EXPECT_FALSE(settings.getPrinterById("P1"));

    // The entry without an id comes first, so the search has to pass over it to reach P1. P2
    // appears twice to show that list order decides.
    QList<TicketPrinter> list{printer(std::nullopt), printer("P1"), printer("P2", "first"),
                              printer("P2", "second")};
    // The list is captured by reference, which is what lets the later append reach the settings
    // without setting the callback again.
    settings.printers = [&] { return list; };
    ASSERT_TRUE(settings.getPrinterById("P1"));
    EXPECT_EQ(settings.getPrinterById("P1")->printerId, "P1");
    ASSERT_TRUE(settings.getPrinterById("P2"));
    EXPECT_EQ(settings.getPrinterById("P2")->deviceName, "first");
    // Ids are compared with case, so p1 does not find P1.
    EXPECT_FALSE(settings.getPrinterById("p1"));
    EXPECT_FALSE(settings.getPrinterById(""));
    EXPECT_FALSE(settings.getPrinterById("P3"));

    // The list is read anew on every call, so a refreshed list is seen at once.
    list.append(printer("P3"));
    EXPECT_TRUE(settings.getPrinterById("P3"));
}

TEST(PrintSettings, MachinePrinterComesFromItsCallback)
{
    InfrastructurePrintSettings settings;
    EXPECT_FALSE(settings.getMatchinePrinter());
    settings.machinePrinter = [] { return std::optional<TicketPrinter>(); };
    EXPECT_FALSE(settings.getMatchinePrinter());
    settings.machinePrinter = [] { return std::optional<TicketPrinter>(printer("M")); };
    ASSERT_TRUE(settings.getMatchinePrinter());
    EXPECT_EQ(settings.getMatchinePrinter()->printerId, "M");
}

} // namespace
