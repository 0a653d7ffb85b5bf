/*
 * Checks the history of past closings on three levels: the static rules that turn records into
 * choices, balances and texts, the controller's query and selection against the simulator, and the
 * laid-out table. closing() builds the records that feed the first two, either parsed directly or
 * stored in the simulator to be fetched back. The layout tests use a screen without records,
 * because they measure only the header and its columns.
 */
#include "app/modules/ar/ar_cloud_fixture.h"

#include "modules/ar/arclose/history/arclose_history_controller.h"
#include "modules/ar/arclose/history/arclose_history_page.h"
#include "modules/ar/arclose/history/widgets/arclose_history_screen_widget.h"
#include "utils/number_extensions.h"

#include <QHeaderView>
#include <QTableView>

#include <gtest/gtest.h>

namespace {
namespace arclose_history_test {

using namespace ar_test;

// Expected amounts pass through the app's own formatter, so the tests check the numbers and not
// the money format.
QString m(double value)
{
    return NumberDisplay::toMoneyString(value);
}

// A closing of 100 with 30 deducted; fields in extra replace those of the same name or are added,
// so a test names just what differs.
Json closing(const char *requestId, qint64 id, const char *person, const char *name, Json extra = Json::object())
{
    Json row = {{"requestID", requestId}, {"closeBillID", id},        {"personCode", person},
                {"personName", name},     {"machineID", "POS-1"},     {"deptCode", "D1"},
                {"cusCode", "C0005"},     {"cusName", "Harbour Trading"}, {"billDate", "2024-03-05"},
                {"localBillTime", "2024-03-05T10:15:00.000"}, {"billAmount", 100}, {"totalDeductAmount", 30}};
    row.update(extra);
    return row;
}

// These rules are static and take their data as arguments, so a plain TEST without window or
// simulator is enough.
TEST(ArCloseHistoryRulesTest, ChoicesBalancesAndTotalsReadAsTheCashierExpects)
{
    QList<ArCloseBillDTO> records;
    for (const Json &row : {closing("R1", 1, "A", "Ann"), closing("R2", 2, "B", "Bob", {{"machineID", nullptr}}),
                            closing("R3", 3, "A", "Ann", {{"machineID", "POS-2"}})})
        records.append(ArCloseBillDTO::fromJson(row));
    // Ann appears in two records but once in the choices, which keep the order of first appearance
    // behind the empty "All" entry.
    EXPECT_EQ(ArCloseHistoryController::operatorChoices(records),
              (QList<ArHistoryChoice>{{"", "All"}, {"A", "Ann"}, {"B", "Bob"}}));
    // The record with a null machine adds no choice.
    EXPECT_EQ(ArCloseHistoryController::machineChoices(records),
              (QList<ArHistoryChoice>{{"", "All"}, {"POS-1", "POS-1"}, {"POS-2", "POS-2"}}));

    // Amount less deduction, never below zero: 100 - 30 = 70, while 100 - 120 gives 0 and not -20.
    const struct {
        double amount;
        double deducted;
        double balance;
    } balances[] = {{100, 30, 70}, {100, 100, 0}, {100, 120, 0}};
    for (const auto &c : balances)
        EXPECT_EQ(ArCloseHistoryController::closedBalance(
                      ArCloseBillDTO::fromJson(closing("R", 1, "A", "Ann", {{"billAmount", c.amount}, {"totalDeductAmount", c.deducted}}))),
                  c.balance);
    // The time comes from localBillTime, cut to the minute, and the operator is shown by name
    // rather than by code.
    EXPECT_EQ(ArCloseHistoryRules::rowTexts(records.first()),
              (QStringList{"2024-03-05 10:15", "Ann", "POS-1", m(100), m(30), m(70)}));

    // Renders the totals as "title=value", so one comparison covers which lines appear, their
    // order and their amounts.
    const auto totalsOf = [](Json items, Json extra = Json::object()) {
        QStringList lines;
        for (const ArHistoryLine &line : ArCloseHistoryRules::totals(
                 ArCloseBillDTO::fromJson(closing("R", 1, "A", "Ann", [&] {
                     Json row = {{"items", items}};
                     row.update(extra);
                     return row;
                 }()))))
            lines.append(line.title + QLatin1Char('=') + line.value);
        return lines;
    };
    // The invoices make 50 + 30 = 80. The credit of 100 is shown as 80, no more than there was to
    // settle, the line of type 100 gets no total of its own, and a total balance of -5 reads as 0.
    const Json settled = Json::array({{{"itemType", 1}, {"closeBalance", 50}}, {{"itemType", 1}, {"closeBalance", 30}},
                                      {{"itemType", 3}, {"closeBalance", -100}}, {{"itemType", 100}, {"closeBalance", -9}}});
    EXPECT_EQ(totalsOf(settled, {{"totalBalance", -5}}),
              (QStringList{"Payment Amount=" + m(80), "Total Credit=" + m(80), "Balance=" + m(0)}));
    // A line of type 6 brings its own "Overpay Amount" with the sign turned, 7 for -7. Here the
    // credit of 60 is below the invoices' 80 and shows in full, and the balance of 12 is passed
    // on.
    EXPECT_EQ(totalsOf(Json::array({{{"itemType", 1}, {"closeBalance", 80}}, {{"itemType", 3}, {"closeBalance", -60}},
                                    {{"itemType", 6}, {"closeBalance", -7}}}),
                       {{"totalBalance", 12}}),
              (QStringList{"Payment Amount=" + m(80), "Overpay Amount=" + m(7), "Total Credit=" + m(60), "Balance=" + m(12)}));
}

class ArCloseHistoryTest : public ArCloudFixture {
protected:
    // The screen of a fresh controller in the window, at that size.
    std::unique_ptr<ArCloseHistoryScreenWidget> shownScreen(QSize size)
    {
        resize(size);
        // The controller is never started, so the table has no records from the cloud; the column
        // layout does not need them.
        auto screen = std::make_unique<ArCloseHistoryScreenWidget>(std::make_shared<ArCloseHistoryController>());
        // The window becomes the Qt parent while the caller owns the pointer, so the caller must
        // let the screen go before the window is destroyed. Changing the parent also hides a
        // widget, which is why show() comes after it.
        screen->setParent(window.get());
        screen->resize(size.width(), size.height() - 100);
        screen->show();
        // Lets the layout run, since section sizes read before that would not be final.
        FakeClock::drainEvents();
        return screen;
    }
};

// On 31 December day and month cannot be mistaken for each other, so a swapped pattern shows.
// Formats 1 and 3 put the year or the month first; 2 and an account without settings both give
// day, month, year.
TEST_F(ArCloseHistoryTest, ItemDatesFollowTheAccountsPattern)
{
    const ArCloseItemDTO item = ArCloseItemDTO::fromJson({{"needBillDate", "2024-12-31"}, {"needBillCode", "INV-1"}});
    const struct {
        std::optional<qint64> format;
        const char *date;
    } cases[] = {{1, "2024/12/31"}, {3, "12/31/2024"}, {2, "31/12/2024"}, {std::nullopt, "31/12/2024"}};
    for (const auto &c : cases) {
        if (c.format) {
            AccInformationSetting settings;
            settings.dateFormat = *c.format;
            configXService().accSettings = settings;
        } else {
            // Clears what the earlier cases stored, so the fallback is really what gets tested.
            configXService().accSettings.reset();
        }
        EXPECT_EQ(ArCloseHistoryRules::itemTexts(item, ArCloseHistoryController::itemDatePattern()).first(),
                  QString::fromLatin1(c.date));
    }
}

TEST_F(ArCloseHistoryTest, TheListAsksTheWholeToDayAndATappedClosingShowsItsItemsWithoutPaymentNotes)
{
    // One closing with an invoice line and a payment note, type 100, that balance each other at 70
    // and -70.
    sim().admin("POST", QStringLiteral("rows/ar-closes"),
                Json::array({closing("R1", 5001, "A", "Ann", {{"$dept", "D1"},
                                                             {"items", Json::array({{{"itemType", 1}, {"needBillCode", "INV-1"}, {"closeBalance", 70}},
                                                                                    {{"itemType", 100}, {"needBillCode", ""}, {"closeBalance", -70}}})}})}));
    auto controller = std::make_shared<ArCloseHistoryController>();
    controller->showMessage = [this](QString text) -> QCoro::Task<> {
        messages.append(text);
        co_return;
    };
    controller->start(ArCloseHistoryArgs{QStringLiteral("C0005")});
    const ArCloseBillQC query = controller->buildQuery();
    // The range starts seven days before today, 5 March back to 27 February in a leap year, and
    // ends at the last millisecond of today, so a closing made later today is still found.
    EXPECT_EQ(query.billDateStart, QStringLiteral("2024-02-27T00:00:00.000"));
    EXPECT_EQ(query.billDateEnd, QStringLiteral("2024-03-05T23:59:59.999"));
    EXPECT_EQ(query.cusCode, QStringLiteral("C0005"));
    awaitTask(controller->fetchRecordList());
    ASSERT_EQ(controller->state.recordList.size(), 1);

    ArCloseHistoryScreenWidget screen(controller);
    screen.resize(1194, 700);
    screen.show();
    // The model pads the list with filler rows, so its row count is not the number of records.
    EXPECT_EQ(screen.model()->rowCount(), 1 + ArCloseHistoryModel::fillerRows);
    // Stays hidden until a closing is selected.
    EXPECT_FALSE(screen.detail()->isVisible());
    awaitTask(controller->selectRow(0));
    EXPECT_EQ(controller->state.selectedCloseBillID.value(), 5001);
    ASSERT_TRUE(controller->state.recordDetail.items);
    // Two items were stored and one is shown: the payment note is taken out of the detail.
    ASSERT_EQ(controller->state.recordDetail.items->size(), 1);
    EXPECT_EQ(controller->state.recordDetail.items->first().needBillCode, QStringLiteral("INV-1"));
    EXPECT_TRUE(screen.detail()->isVisible());
    EXPECT_TRUE(messages.isEmpty()) << messages.join(u'|').toStdString();
}

TEST_F(ArCloseHistoryTest, EveryHeadingFitsItsColumnAtBothSizes)
{
    // A wide and a narrow window; the columns that are hidden at one of the sizes are skipped
    // below.
    for (const QSize size : {QSize(1194, 834), QSize(360, 640)}) {
        SCOPED_TRACE(size.width());
        const std::unique_ptr<ArCloseHistoryScreenWidget> shown = shownScreen(size);
        const ArCloseHistoryScreenWidget &screen = *shown;
        const QHeaderView *header = screen.table()->horizontalHeader();
        const QFontMetrics metrics = header->fontMetrics();
        const int flags = int(header->defaultAlignment());
        for (int column = 0; column < screen.model()->columnCount(); ++column) {
            if (header->isSectionHidden(column))
                continue;
            const QString text = screen.model()->headerData(column, Qt::Horizontal, Qt::DisplayRole).toString();
            SCOPED_TRACE(text.toStdString());
            // The words of the heading, as the header lays them out, within
            // its section less the style's margins.
            const int room = header->sectionSize(column) - 8;
            // A single word cannot be broken over two lines, so each must fit the width by itself.
            for (const QString &word : text.split(QLatin1Char(' ')))
                EXPECT_LE(metrics.horizontalAdvance(word), room);
            // The height of 1000 leaves the text free to grow downwards; whether it fits the real
            // header is checked afterwards.
            const QRect laidOut = metrics.boundingRect(QRect(0, 0, room, 1000), flags, text);
            EXPECT_LE(laidOut.width(), room);
            EXPECT_LE(laidOut.height(), header->height());
        }
    }
}

// The headings' widths are relative: the columns share the table's whole
// width in those parts, whatever its size.
TEST_F(ArCloseHistoryTest, TheColumnsShareTheWholeWidthOfTheTable)
{
    // One share per column in column order, adding up to the 238 below. The loop indexes this
    // array by column, so a column added to the model needs a share here and a new sum.
    const int shares[] = {50, 42, 33, 40, 40, 33};
    const int sum = 238;
    for (const QSize size : {QSize(1280, 800), QSize(1920, 1080), QSize(1100, 700)}) {
        SCOPED_TRACE(size.width());
        const std::unique_ptr<ArCloseHistoryScreenWidget> shown = shownScreen(size);
        const ArCloseHistoryScreenWidget &screen = *shown;
        const QHeaderView *header = screen.table()->horizontalHeader();
        const int width = screen.table()->viewport()->width();
        // Makes sure the table has been laid out at the window's size; shares of a tiny default
        // width would prove little.
        ASSERT_GT(width, size.width() / 2);
        int total = 0;
        for (int column = 0; column < screen.model()->columnCount(); ++column) {
            SCOPED_TRACE(column);
            total += header->sectionSize(column);
            // At a width of 1000 the first column should have 1000 * 50 / 238, about 210; the 6
            // pixels leave room for rounding.
            EXPECT_NEAR(header->sectionSize(column), width * shares[column] / double(sum), 6.0);
        }
        // Much tighter than the columns' own tolerance, so their rounding errors must not add up
        // to a gap or an overhang.
        EXPECT_NEAR(total, width, 1);
    }
}

} // namespace arclose_history_test
} // namespace
