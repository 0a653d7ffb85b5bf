/*
 * Builds a report page over a daily summary put straight into the controller and reads back the
 * texts, colours and rows its widgets show. Tests go through show(), which makes a new controller
 * and a new page each time, so one test can walk a table of cases. A widget pointer taken before a
 * further show() belongs to a deleted page and must be fetched again. The last test also loads a
 * summary from the cloud simulator, to check that the filter boxes send no query of their own.
 */
#include "app/modules/report/report_fixture.h"

#include "core/theme/app_styles.h"
#include "modules/report/report_page.h"
#include "modules/report/report_rows.h"
#include "modules/report/widgets/payment_report_list.h"
#include "modules/report/widgets/product_category_report_list.h"
#include "modules/report/widgets/report_rows_model.h"
#include "modules/report/widgets/summary_card.h"
#include "modules/report/widgets/summary_field_list.h"
#include "utils/number_extensions.h"
#include "utils/text_tables.h"

#include <QComboBox>
#include <QLabel>

#include <gtest/gtest.h>

namespace {
namespace report_page_test {

// Expected amounts come from the formatter itself, so these tests check which figure a label shows
// and not how money is written.
QString money(double value)
{
    return NumberDisplay::toMoneyString(value);
}

struct PercentCase {
    // An empty percent stands for a summary that lacks the field altogether, which is not the same
    // case as 0.0.
    std::optional<double> percent;
    const char *text;
    // Colour of the percentage text; trendColour below is the arrow's. The two differ at zero and
    // when the percentage is absent.
    QColor colour;
    PercentTrend trend;
    QColor trendColour;
};

// The screen shown over a summary put straight into the controller.
class ReportPageTest : public ReportFixture {
protected:
    // Returns a page that the fixture owns; the pointer holds until the next show() or TearDown.
    ReportPage *show(const Json &summary)
    {
        controller = std::make_shared<ReportController>();
        controller->state.dailySummary = DailySummaryDTO::fromJson(summary);
        // No loadData() runs here, so what depends on the summary is set by hand once it is
        // stored: first the category list, then the payment count, which is 0 when the summary has
        // no payments.
        controller->switchCategoryData();
        controller->state.paymentCount =
            int(controller->state.dailySummary.value().payments.value_or(QList<Payments>()).size());
        // On a repeated call the new page is built before the assignment deletes the old one.
        page = std::make_unique<ReportPage>(controller);
        page->resize(1194, 834);
        page->show();
        // Lets queued events run before a test reads the widgets.
        FakeClock::drainEvents();
        return page.get();
    }

    // One text per column, as displayed. A cell without display data gives an empty text, so a
    // missing figure shows up as "" in the comparison.
    static QStringList rowTexts(const ReportRowsModel *model, int row)
    {
        QStringList texts;
        for (int column = 0; column < model->columnCount(); ++column)
            texts.append(model->data(model->index(row, column), Qt::DisplayRole).toString());
        return texts;
    }

    // Looks a row up by the text table key of its label. The marker "<hidden>" keeps a row that is
    // not shown apart from one shown with an empty value.
    QString shownValue(const char *key) const
    {
        // Compares the end of the label because dashed rows have a prefix. The first match wins,
        // so a key whose text also ends an earlier label would find that earlier row.
        for (const auto &[label, value] : page->summary()->shownTexts())
            if (label.endsWith(Texts::lookup(QString::fromLatin1(key))))
                return value;
        return QStringLiteral("<hidden>");
    }

    void TearDown() override
    {
        // The page goes before the controller it was built over, and both go before the base
        // fixture is taken down.
        page.reset();
        controller.reset();
        ReportFixture::TearDown();
    }

    std::shared_ptr<ReportController> controller;
    std::unique_ptr<ReportPage> page;
};

TEST_F(ReportPageTest, ChangePercentagesTakeTheirColourAndTrend)
{
    const QColor success = AppColorStyle::accentSuccess();
    const QColor danger = AppColorStyle::accentDanger();
    // At zero the text takes the danger colour while the arrow is flat in the primary colour.
    // Without a percentage the arrow points up in the success colour, though the text has neither
    // of those colours.
    const PercentCase cases[] = {
        {12.5, "12.50%", success, PercentTrend::up, success},
        {-3.0, "-3.00%", danger, PercentTrend::down, danger},
        {0.0, "0.00%", danger, PercentTrend::flat, AppColorStyle::primary()},
        // Four places: this counts as zero.
        {0.00004, "0.00%", danger, PercentTrend::flat, AppColorStyle::primary()},
        {std::nullopt, "--%", AppColorStyle::accentPrimary(), PercentTrend::up, success},
    };
    for (const PercentCase &c : cases) {
        const QString name = c.percent ? QString::number(*c.percent) : QStringLiteral("absent");
        EXPECT_EQ(getPercentStyle(c.percent), c.colour) << name.toStdString();
        EXPECT_EQ(getPercentIcon(c.percent), (PercentIcon{c.trend, c.trendColour})) << name.toStdString();
        // For the absent case the key is left out, so the empty value also passes through
        // fromJson.
        Json summary = Json::object();
        if (c.percent)
            summary["periodTotalSalesPercent"] = *c.percent;
        show(summary);
        // The first card is the one that periodTotalSalesPercent feeds.
        const SummaryCard *card = page->cards().at(0);
        EXPECT_EQ(card->percentLabel()->text(), c.text) << name.toStdString();
        EXPECT_EQ(card->percentLabel()->palette().color(QPalette::WindowText), c.colour) << name.toStdString();
        EXPECT_EQ(card->trend()->colour(), c.trendColour) << name.toStdString();
    }
}

TEST_F(ReportPageTest, CountsShowWholeAndTheVoidQuantityAsAQuantity)
{
    struct CountCase {
        Json summary;
        const char *transactions;
        const char *card;
    };
    // Counts are cut, not rounded: 12.7 transactions show as 12. The first figure feeds a row of
    // the summary list and the second one a card, so both paths are covered.
    const CountCase cases[] = {
        {Json{{"totalTransactions", 12.0}, {"periodOrderCnt", 12.0}}, "12", "12"},
        {Json{{"totalTransactions", 12.7}, {"periodOrderCnt", 12}}, "12", "12"},
        {Json::object(), "0", "0"},
    };
    for (const CountCase &c : cases) {
        show(c.summary);
        EXPECT_EQ(shownValue("total_transactions"), c.transactions) << c.summary.dump();
        EXPECT_EQ(page->cards().at(1)->valueLabel()->text(), c.card) << c.summary.dump();
    }
    // The quantity shows as a plain 3, while the amount beside it is written as money.
    show(Json{{"voidItemQty", 3}, {"voidItemFAmount", 4.5}});
    EXPECT_EQ(shownValue("void_qty"), "3");
    EXPECT_EQ(shownValue("void_amount"), money(4.5));
}

TEST_F(ReportPageTest, RowsShownOnlyWhenNotZeroHideBelowAHundredThousandth)
{
    // The limit itself still counts as shown: 0.00001 appears and 0.000004 does not. It applies to
    // the size and not the sign, so -0.01 appears too. A field missing from the summary, such as
    // the deposit, stays hidden.
    show(Json{{"cashPayment", 0.000004}, {"eftPOSPayment", 0.00001}, {"roundingPayment", -0.01}});
    EXPECT_EQ(shownValue("cash_payment"), "<hidden>");
    EXPECT_EQ(shownValue("eft_pos_payment"), money(0.00001));
    EXPECT_EQ(shownValue("rounding_payment"), money(-0.01));
    EXPECT_EQ(shownValue("member_deposit"), "<hidden>");
    // Dashed rows carry "- " before the translated label.
    bool dashed = false;
    // shownValue() ignores the prefix, so the whole label is compared here.
    for (const auto &[label, value] : page->summary()->shownTexts())
        if (label == QStringLiteral("- ") + Texts::lookup(QStringLiteral("rounding_payment")))
            dashed = true;
    EXPECT_TRUE(dashed);
}

TEST_F(ReportPageTest, PaymentsShowTheirNameOrCodeAndCategoriesTheirFigures)
{
    // Three payments cover the steps of the name: ssName if present, else ssCode, else an empty
    // text.
    show(Json{{"payments", Json::array({Json{{"ssCode", "CASH"}, {"ssName", "Cash"}, {"payAmount", 12.5}, {"orderCount", 3}},
                                        Json{{"ssCode", "CARD"}, {"payAmount", 2.0}},
                                        Json{{"payAmount", 1.0}}})},
              {"materialSorts", Json::array({Json{{"materialSortName", "牛奶"}, {"quantity", 2.5}, {"amount", 6.0}},
                                             Json{{"amount", 1.0}}})}});
    const ReportRowsModel *payments = page->payments()->model();
    ASSERT_EQ(payments->rowCount(), 3);
    EXPECT_EQ(rowTexts(payments, 0), (QStringList{"Cash", "3", money(12.5)}));
    EXPECT_EQ(rowTexts(payments, 1), (QStringList{"CARD", "0", money(2.0)}));
    EXPECT_EQ(rowTexts(payments, 2), (QStringList{"", "0", money(1.0)}));
    const ReportRowsModel *sorts = page->categories()->model();
    ASSERT_EQ(sorts->rowCount(), 2);
    EXPECT_EQ(rowTexts(sorts, 0), (QStringList{"牛奶", "2.5", money(6.0)}));
    // A category without a quantity leaves the cell empty, whereas a payment without an order
    // count shows 0.
    EXPECT_EQ(rowTexts(sorts, 1), (QStringList{"", "", money(1.0)}));
}

TEST_F(ReportPageTest, TheEmptySummaryShowsZerosAndNoRows)
{
    show(Json::object());
    for (const SummaryCard *card : page->cards())
        EXPECT_EQ(card->percentLabel()->text(), "--%");
    EXPECT_EQ(page->cards().at(0)->valueLabel()->text(), money(0));
    EXPECT_EQ(page->cards().at(1)->valueLabel()->text(), "0");
    EXPECT_EQ(page->cards().at(2)->valueLabel()->text(), money(0));
    EXPECT_EQ(page->categories()->model()->rowCount(), 0);
    EXPECT_EQ(page->payments()->model()->rowCount(), 0);
    const auto shown = page->summary()->shownTexts();
    // 38 rows less 3 dividers and the 12 shown only when not zero.
    EXPECT_EQ(shown.size(), 23);
    for (const auto &[label, value] : shown)
        EXPECT_TRUE(value == money(0) || value == QStringLiteral("0")) << label.toStdString() << value.toStdString();
    // The summary holds no date; this is the day the fixture's SetUp gave the fake clock.
    EXPECT_EQ(page->dateLabel()->text(), "Sun 20/12/2026");
}

TEST_F(ReportPageTest, TheFilterBoxesOnlyChangeTheFilterAndTheCategoryBoxSwitches)
{
    // The summary has to be in the simulator before loadData() asks for it. The two lists differ
    // in length, 2 against 1, so the row count tells which one is shown.
    putSummary(Json{{"totalSales", 3.0},
                    {"materialSorts", Json::array({Json{{"materialSortName", "Milk"}}, Json{{"materialSortName", "Tea"}}})},
                    {"rootMaterialSorts", Json::array({Json{{"materialSortName", "Food"}}})}});
    show(Json::object());
    EXPECT_TRUE(run(controller->loadData()).isEmpty());
    // The machine box may still be filling when loadData() has ended, so the test waits for its
    // four entries before choosing one.
    ASSERT_TRUE(spinUntil([&] { return page->machineBox()->count() == 4; }));
    // Taken after the load, so a query caused by either box would raise the count.
    const qsizetype asked = summaryQueries().size();
    page->machineBox()->setCurrentIndex(2);
    // QComboBox sends activated only for a user's choice, not for setCurrentIndex, so the test
    // emits it.
    emit page->machineBox()->activated(2);
    EXPECT_EQ(controller->state.machineID.value(), "POS-01");
    EXPECT_EQ(summaryQueries().size(), asked);
    EXPECT_EQ(page->categories()->model()->rowCount(), 2);

    QComboBox *mode = page->categories()->modeBox();
    mode->setCurrentIndex(1);
    emit mode->activated(1);
    EXPECT_EQ(controller->state.categoryMode.value(), "primary_category");
    // The single row comes from rootMaterialSorts of the summary already loaded; the query count
    // below confirms that nothing was fetched again.
    ASSERT_EQ(page->categories()->model()->rowCount(), 1);
    EXPECT_EQ(rowTexts(page->categories()->model(), 0).first(), "Food");
    EXPECT_EQ(summaryQueries().size(), asked);
}

} // namespace report_page_test
} // namespace
