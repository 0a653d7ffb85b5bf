/*
 * Drives the customer's page inside the test process: messages are handed to the controller as
 * envelopes, and the tests look at the view, labels and rows the page shows as a result. The page
 * takes no controller as an argument and finds it through ServiceLocator, so the controller has to
 * be registered first. receive() also lets the event loop settle, because the widgets may follow a
 * message a few turns later. The last test checks the scan code widget alone, without the page.
 */
#include "modules/sale/secondscreen/second_screen_page.h"

#include "modules/sale/secondscreen/second_send_service.h"
#include "modules/sale/secondscreen/secondscreen_controller.h"
#include "modules/sale/secondscreen/widgets/scan_code_widget.h"
#include "modules/sale/secondscreen/widgets/second_screen_widgets.h"

#include "common/service_locator.h"
#include "config/storage.h"
#include "support/fake_clock.h"
#include "support/temp_folder_fixture.h"
#include "utils/text_tables.h"

#include <QApplication>
#include <QLabel>

#include <gtest/gtest.h>

namespace {
namespace second_screen_page_test {

// The account settings as the cashier's window sends them, in yen with a blank.
Json yenWithSpace()
{
    AccInformationSetting settings;
    settings.currency = 1;
    settings.currencyFormat = 2;
    return settings.toJson();
}

QString envelopeOf(const QString &code, const Json &payload)
{
    // The payload travels as JSON text inside the envelope, hence the dump.
    return SecondSendService::envelopeText(code, QString::fromStdString(payload.dump()));
}

class SecondScreenPageTest : public TempFolderFixture {
protected:
    void SetUp() override
    {
        TempFolderFixture::SetUp();
        Storage::resetForTests();
        // Set before the page is built, so its texts are made in English whatever language an
        // earlier test left behind.
        Texts::setCurrentLocale(QStringLiteral("en"));
        m_controller = ServiceLocator::put<SecondscreenController>(
            std::make_shared<SecondscreenController>());
        m_page = std::make_unique<SecondScreenPage>();
        m_page->resize(1194, 834);
        m_page->show();
    }
    void TearDown() override
    {
        // The page goes before the controller it follows, and both before the locator and storage
        // are reset.
        m_page.reset();
        m_controller.reset();
        ServiceLocator::reset();
        Storage::resetForTests();
        TempFolderFixture::TearDown();
    }

    void receive(const QString &code, const Json &payload)
    {
        m_controller->receiveData(envelopeOf(code, payload));
        settle();
    }
    static void settle()
    {
        // Handling one event can post another, so a single turn might stop halfway through an
        // update.
        for (int i = 0; i < 20; ++i)
            QApplication::processEvents();
    }
    QStringList texts() const
    {
        QStringList all;
        for (const QLabel *label : m_page->findChildren<QLabel *>()) {
            // isVisibleTo asks whether the label would show if the page does, which leaves out
            // labels in views that are currently hidden.
            if (label->isVisibleTo(m_page.get()))
                all.append(label->text());
        }
        return all;
    }
    int visibleRows() const
    {
        int rows = 0;
        // Rows are found by object name, so renaming "secondOrderRow" in the page would make this
        // count 0.
        for (const QWidget *row : m_page->findChildren<QWidget *>(QStringLiteral("secondOrderRow")))
            rows += row->isVisibleTo(m_page.get()) ? 1 : 0;
        return rows;
    }

    // Declared before controller and page, so the fake clock is in place when they are created and
    // outlasts them.
    ScopedFakeClock m_clock;
    std::shared_ptr<SecondscreenController> m_controller;
    std::unique_ptr<SecondScreenPage> m_page;
};

Json weighedLine(const char *name, bool byHand)
{
    // The amount fits the weight: 1.25 x 8.0 = 10.0. The flags are sent as the numbers 1 and 0 and
    // not as JSON booleans.
    return Json{{"materialName", name}, {"unitName", "kg"},  {"quantity", 1.25},
                {"price", 8.0},         {"fAmount", 10.0},   {"scalable", 1},
                {"weightChanged", byHand ? 1 : 0}};
}

// Walks one page through the steps in turn, so each expectation also shows that the previous view
// was left.
TEST_F(SecondScreenPageTest, TheViewFollowsTheStepAndAPayingMessageWithoutLinesShowsNone)
{
    ScreenWidget *screen = m_page->screen();
    EXPECT_EQ(screen->currentView(), ScreenWidget::advertView);
    const Json lines = Json::array({Json{{"materialName", "Tea"}, {"quantity", 2}},
                                    Json{{"materialName", "Cake"}, {"quantity", 1}}});
    receive(SecondCodes::ordering, Json{{"saleOrder", Json{{"totalOfSum", 12}}}, {"items", lines}});
    EXPECT_EQ(screen->currentView(), ScreenWidget::orderView);
    EXPECT_EQ(visibleRows(), 2);
    // Bypasses receive(), which would dump the word as JSON and so add quotation marks; this
    // payload is plain text.
    m_controller->receiveData(SecondSendService::envelopeText(SecondCodes::backIdle, "back"));
    settle();
    EXPECT_EQ(screen->currentView(), ScreenWidget::advertView);
    // There is no "items" key here. The two rows of the earlier order must not come back.
    receive(SecondCodes::paying, Json{{"saleOrder", Json{{"totalOfSum", 12}}}});
    EXPECT_EQ(screen->currentView(), ScreenWidget::orderView);
    EXPECT_EQ(visibleRows(), 0);
    receive(SecondCodes::paid, Json{{"saleOrder", Json::object()}});
    EXPECT_EQ(screen->currentView(), ScreenWidget::paymentView);
    receive(SecondCodes::paymentUrl, Json{{"url", "https://pay.example/x"}, {"payAmount", 3}});
    EXPECT_EQ(screen->currentView(), ScreenWidget::paymentUrlView);
    EXPECT_EQ(screen->scanCode()->text(), QStringLiteral("https://pay.example/x"));
}

TEST_F(SecondScreenPageTest, WeighedLinesShowTheirBarAndHandSetWeightsTheirMark)
{
    const Json plain = Json::array({Json{{"materialName", "Tea"}, {"quantity", 2}}});
    receive(SecondCodes::ordering, Json{{"saleOrder", Json::object()}, {"items", plain}});
    // The bar exists even when it is not shown, so this pointer is kept over the following
    // messages and just its visibility is checked.
    QWidget *bar = m_page->findChild<QWidget *>(QStringLiteral("lastWeighedBar"));
    ASSERT_NE(bar, nullptr);
    EXPECT_FALSE(bar->isVisibleTo(m_page.get()));

    const Json weighed = Json::array({Json{{"materialName", "Tea"}, {"quantity", 2}},
                                      weighedLine("Apples", true)});
    receive(SecondCodes::ordering, Json{{"saleOrder", Json::object()}, {"items", weighed}});
    EXPECT_TRUE(bar->isVisibleTo(m_page.get()));
    const QStringList shown = texts();
    // The "# " comes from weightChanged being 1 on this line.
    EXPECT_TRUE(shown.contains(QStringLiteral("# Apples")));
    // A weight is shown with three decimals, 1.25 as "1.250", while the counted Tea keeps its
    // plain "2".
    EXPECT_TRUE(shown.contains(QStringLiteral("1.250")));
    EXPECT_TRUE(shown.contains(QStringLiteral("2")));

    // The same lines again, so it is the paying step and not the content that hides the bar.
    receive(SecondCodes::paying, Json{{"saleOrder", Json::object()}, {"items", weighed}});
    EXPECT_FALSE(bar->isVisibleTo(m_page.get()));
}

TEST_F(SecondScreenPageTest, APromotionPriceIsStruckOnlyBelowTheNormalPrice)
{
    struct Case {
        const char *name;
        double price;
        bool struck;
    };
    // 8 is below 10.0 and gets the struck price; 10 equals it and does not. The struck case runs
    // first, so the second one also proves that the old label was removed.
    for (const Case &c : {Case{"below", 8, true}, Case{"not below", 10, false}}) {
        SCOPED_TRACE(c.name);
        const Json line = Json{{"materialName", "Tea"}, {"price", c.price},
                               {"originalPrice", 10.0}, {"isPromotionPrice", 1}};
        receive(SecondCodes::ordering,
                Json{{"saleOrder", Json::object()}, {"items", Json::array({line})}});
        // The tag depends on the promotion flag alone and is expected in both cases.
        EXPECT_NE(m_page->findChild<QLabel *>(QStringLiteral("promotionTag")), nullptr);
        EXPECT_EQ(m_page->findChild<QLabel *>(QStringLiteral("originalPrice")) != nullptr, c.struck);
    }
}

TEST_F(SecondScreenPageTest, TheSummaryShowsWhatIsDue)
{
    receive(SecondCodes::paying, Json{{"saleOrder", Json{{"totalOfSum", 20}, {"paidAmountOfSum", 0}}}});
    auto *due = m_page->findChild<QLabel *>(QStringLiteral("amountDue"));
    ASSERT_NE(due, nullptr);
    EXPECT_EQ(due->text(), QStringLiteral("$20.00"));
    // With nothing paid the row is not built at all, so its absence is checked, not its
    // visibility.
    EXPECT_EQ(m_page->findChild<QWidget *>(QStringLiteral("paidRow")), nullptr);

    receive(SecondCodes::paying,
            Json{{"saleOrder", Json{{"totalOfSum", 20}, {"paidAmountOfSum", 5.5}}}});
    // Looked up again because a new message may rebuild the summary, which would leave the old
    // pointer dangling.
    due = m_page->findChild<QLabel *>(QStringLiteral("amountDue"));
    // 20 - 5.5 = 14.50. No account settings were sent in this test, so the amount appears with
    // "$".
    EXPECT_EQ(due->text(), QStringLiteral("$14.50"));
    EXPECT_NE(m_page->findChild<QWidget *>(QStringLiteral("paidRow")), nullptr);
}

TEST_F(SecondScreenPageTest, ThePaymentViewShowsChargesAndRounding)
{
    // Sent ahead of the payment, so that the amounts below are written in this currency format.
    receive(SecondCodes::accSettings, yenWithSpace());
    const Json tenders = Json::array(
        {Json{{"ssName", "Card"}, {"payAmount", 10}, {"specialCharge", 2},
              {"specialChargeName", "Service"}}});
    struct Case {
        double rounding;
        const char *text;
    };
    // A negative rounding is shown in brackets without a minus sign, a positive one as it is.
    for (const Case &c : {Case{-0.02, "(\uFFE5 0.02)"}, Case{0.02, "\uFFE5 0.02"}}) {
        SCOPED_TRACE(c.text);
        receive(SecondCodes::paid, Json{{"saleOrder", Json{{"roundingAmount", c.rounding},
                                                           {"payAmountOfSum", 1234.5}}},
                                        {"paymentItems", tenders}});
        const QStringList shown = texts();
        EXPECT_TRUE(shown.contains(QString::fromUtf8(c.text)));
        // The tender's line includes its charge, 10 + 2 = 12.00, and the charge of 2.00 is named
        // separately in square brackets.
        EXPECT_TRUE(shown.contains(QStringLiteral("\uFFE5 12.00")));
        EXPECT_TRUE(shown.contains(QStringLiteral("[Service \uFFE5 2.00]")));
        EXPECT_TRUE(shown.contains(QStringLiteral("\uFFE5 1,234.50")));
    }
}

TEST_F(SecondScreenPageTest, TheCarouselHoldsTheBuiltInPictureAndTheAdverts)
{
    SecondSliderCarouselWidget *carousel = m_page->screen()->advertCarousel();
    // Before the first images message the carousel is empty; even the built-in picture is not
    // there yet.
    EXPECT_EQ(carousel->pageCount(), 0);
    const Json list = Json{{"data", Json::array({Json{{"metaId", "https://cdn.example/logo.png"}, {"metaType", 0}},
                                                 Json{{"metaId", "https://cdn.example/a.png"}, {"metaType", 1}},
                                                 Json{{"metaId", "https://cdn.example/b.png"}, {"metaType", 1}}})}};
    receive(SecondCodes::images, list);
    settle();
    // One built-in picture and the two entries with metaType 1 make 3; the entry with metaType 0
    // adds no page.
    EXPECT_EQ(carousel->pageCount(), 3);
    EXPECT_EQ(carousel->currentPage(), 0);
}

TEST(ScanCodeWidgetTest, ModulesAreRoundedDownAndStayInTheSquare)
{
    struct Case {
        const char *name;
        QString text;
        int size;
        int modules;
        // The expected size is the square divided by the modules, rounded down but at least 1: 230
        // / 25 = 9.2 gives 9, 100 / 21 = 4.76 gives 4, and 10 / 21 would be 0 and becomes 1. The
        // 14 characters of the first text just fill version 2.
        int moduleSize;
    };
    // 25 modules: version 2 at level H holds up to 14 bytes.
    const QList<Case> cases = {
        {"25 modules at 230", QStringLiteral("https://a.b/12"), 230, 25, 9},
        {"21 modules at 100", QStringLiteral("x"), 100, 21, 4},
        {"too small for the modules", QStringLiteral("x"), 10, 21, 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ScanCodeWidget widget(c.size, c.text);
        EXPECT_EQ(widget.code().moduleCount(), c.modules);
        EXPECT_EQ(widget.code().moduleSize(), c.moduleSize);
        const QImage picture = widget.code().paint();
        EXPECT_EQ(picture.size(), QSize(c.size, c.size));
        // Skipped for the smallest square: 21 modules of 1 pixel do not fit into 10, so there is
        // no margin to look at.
        if (c.moduleSize * c.modules <= c.size) {
            // Nothing is drawn past the code.
            const int side = widget.code().codeSide();
            // Looks at the columns to the right of the code over the full height, which must stay
            // fully transparent.
            for (int y = 0; y < c.size; ++y)
                for (int x = side; x < c.size; ++x)
                    ASSERT_EQ(qAlpha(picture.pixel(x, y)), 0);
        }
        // The top-left finder pattern is dark, without grey edges.
        EXPECT_EQ(picture.pixel(0, 0), qRgb(0, 0, 0));
        EXPECT_TRUE(widget.code().isDark(0, 0));
    }
    ScanCodeWidget code(230, QStringLiteral("https://a.b/12"));
    // 25 modules of 9 pixels make 225, so 5 of the 230 pixels stay empty.
    EXPECT_EQ(code.code().codeSide(), 225);
}

} // namespace second_screen_page_test
} // namespace
