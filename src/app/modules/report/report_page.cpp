/*
 * Builds the report screen: a title bar with the filters, three figure cards, the category and
 * payment lists and the summary with its print button. Choices made in the filter boxes and date
 * fields are written into the controller's state, and notifiers bring state changes back into the
 * widgets. Changing a filter fetches nothing; the refresh button does. Phone and wide screens use
 * the same widgets in different layouts, chosen once when the page is built.
 */
#include "report_page.h"

#include "common/clock.h"
#include "core/guarded_zone.h"
#include "core/leave_page.h"
#include "core/screen_units.h"
#include "core/theme/app_styles.h"
#include "global_widgets/buttons/app_button.h"
#include "global_widgets/buttons/qiv_scaffold.h"
#include "global_widgets/date_field/date_field.h"
#include "modules/framework/login/login_icons.h"
#include "modules/report/report_controller.h"
#include "modules/report/report_rows.h"
#include "modules/report/widgets/payment_report_list.h"
#include "modules/report/widgets/product_category_report_list.h"
#include "modules/report/widgets/report_rows_model.h"
#include "modules/report/widgets/summary_card.h"
#include "modules/report/widgets/summary_field_list.h"
#include "modules/sale/productselector/widgets/sales_icons.h"
#include "utils/number_extensions.h"
#include "utils/text_tables.h"
#include "utils/time/brannix_date_time.h"

#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

namespace {
namespace report_page {

// Wraps the content in a rounded border. The name serves as object name and as style sheet
// selector, so the border applies to this frame and is not inherited by the widgets inside it.
QFrame *framed(QWidget *content, const char *name)
{
    auto *frame = new QFrame;
    frame->setObjectName(QString::fromLatin1(name));
    frame->setStyleSheet(QStringLiteral("#%1 { background: %2; border: 1px solid %3; border-radius: 10px; }")
                             .arg(QString::fromLatin1(name), AppColorStyle::surface().name(),
                                  AppColorStyle::line().name()));
    auto *column = new QVBoxLayout(frame);
    column->setContentsMargins(8, 6, 8, 6);
    column->addWidget(content);
    return frame;
}

// A choice box over report choices, showing the entry whose value is held.
void fillChoices(QComboBox *box, const QList<ReportChoice> &items, const QString &value)
{
    // Clearing and refilling moves the current index several times; blocked signals keep these
    // steps from listeners.
    const QSignalBlocker quiet(box);
    box->clear();
    for (const ReportChoice &item : items)
        box->addItem(item.label, item.value);
    // findData gives -1 for a value that is not listed, and qMax turns that into 0, the first
    // entry.
    box->setCurrentIndex(qMax(0, box->findData(value)));
}

// Unlike fillChoices, a value that is not listed leaves the box as it is. An index already shown
// is not set again, which makes the call harmless after the user's own pick.
void showValue(QComboBox *box, const QString &value)
{
    const int index = box->findData(value);
    if (index >= 0 && index != box->currentIndex()) {
        const QSignalBlocker quiet(box);
        box->setCurrentIndex(index);
    }
}

QComboBox *choiceBox(const char *name)
{
    auto *box = new QComboBox;
    box->setObjectName(QString::fromLatin1(name));
    box->setMinimumWidth(100);
    box->setMinimumHeight(36);
    // The box grows with its longest entry; the phone layout replaces this policy.
    box->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    return box;
}

} // namespace report_page
} // namespace


ReportPage::ReportPage(std::shared_ptr<ReportController> controller, QWidget *parent)
    : QWidget(parent)
    , m_controller(std::move(controller))
{
    setObjectName(QStringLiteral("reportPage"));
    // Read once: the arrangement chosen here stays for the life of the page.
    const bool mobile = ScreenUnits::instance()->isMobile();
    QWidget *bar = buildTitleBar(mobile);

    // The order matters, because showCards fills the cards by index: 0 sales, 1 transactions, 2
    // average.
    m_cards = {new SummaryCard(ReportGlyphKind::money, AppColorStyle::accentSuccess(), QStringLiteral("total_sales")),
               new SummaryCard(ReportGlyphKind::bookmark, AppColorStyle::accentWarning(),
                               QStringLiteral("total_transactions")),
               new SummaryCard(ReportGlyphKind::heartMonitor, AppColorStyle::accentSpecial(),
                               QStringLiteral("average_sales"))};
    // A phone stacks the cards: three side by side do not fit its width.
    QBoxLayout *cardRow = mobile ? static_cast<QBoxLayout *>(new QVBoxLayout) : new QHBoxLayout;
    cardRow->setSpacing(12);
    for (SummaryCard *card : m_cards)
        cardRow->addWidget(card, 1);

    m_categories = new ProductCategoryReportList(m_controller);
    m_payments = new PaymentReportList(m_controller);

    // The panel gets its header here; the field list below it is added in the branches, since only
    // the wide layout puts it in a scroll area of its own.
    auto *summaryPanel = new QWidget;
    auto *summaryColumn = new QVBoxLayout(summaryPanel);
    summaryColumn->setContentsMargins(0, 0, 0, 0);
    summaryColumn->setSpacing(0);
    auto *summaryHeader = new QHBoxLayout;
    summaryHeader->setContentsMargins(12, 6, 6, 6);
    auto *summaryTitle = new QLabel(Texts::lookup(QStringLiteral("summary")));
    AppTextStyle::largeSemibold().withColor(AppColorStyle::highlight()).applyTo(summaryTitle);
    summaryHeader->addWidget(summaryTitle, 1);
    AppButtonSettings print;
    print.text = Texts::lookup(QStringLiteral("print"));
    print.icon = salesIcon(SalesIcon::print, 16, AppColorStyle::onBackground());
    print.height = 36;
    print.radius = 8;
    print.padding = QMargins(14, 0, 14, 0);
    QPointer<ReportPage> self(this);
    // The guarded pointer turns a press that arrives after the page is gone into nothing.
    print.onPressed = [self] {
        if (self)
            self->m_controller->doPrintAction();
    };
    m_print = new AppButton(Buttons::action, print);
    m_print->setObjectName(QStringLiteral("print"));
    summaryHeader->addWidget(m_print);
    summaryColumn->addLayout(summaryHeader);
    summaryColumn->addWidget(reportRule(summaryPanel));
    m_summary = new SummaryFieldList(m_controller);

    QWidget *body = new QWidget;
    if (mobile) {
        // One column that scrolls; the lists keep a height of their own.
        auto *content = new QWidget;
        content->setObjectName(QStringLiteral("reportColumn"));
        auto *column = new QVBoxLayout(content);
        column->setContentsMargins(8, 8, 8, 8);
        column->setSpacing(12);
        column->addLayout(cardRow);
        // In a scrolling column there is no spare height to share out, so cards and lists are
        // given minimum heights.
        for (SummaryCard *card : m_cards)
            card->setMinimumHeight(120);
        QFrame *categories = report_page::framed(m_categories, "categoryPanel");
        categories->setMinimumHeight(300);
        column->addWidget(categories);
        QFrame *payments = report_page::framed(m_payments, "paymentPanel");
        payments->setMinimumHeight(220);
        column->addWidget(payments);
        summaryColumn->addWidget(m_summary);
        column->addWidget(report_page::framed(summaryPanel, "summaryPanel"));
        auto *scroll = new QScrollArea;
        // The content follows the width of the view, so the page scrolls up and down only; the
        // horizontal bar is switched off to match.
        scroll->setWidgetResizable(true);
        scroll->setFrameShape(QFrame::NoFrame);
        scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        scroll->setWidget(content);
        auto *outer = new QVBoxLayout(body);
        outer->setContentsMargins(0, 0, 0, 0);
        outer->addWidget(scroll);
    } else {
        // Only the fields scroll here; the summary title and the print button stay in view above
        // them.
        auto *scroll = new QScrollArea;
        scroll->setWidgetResizable(true);
        scroll->setFrameShape(QFrame::NoFrame);
        scroll->setWidget(m_summary);
        summaryColumn->addWidget(scroll, 1);
        auto *row = new QHBoxLayout(body);
        row->setContentsMargins(12, 12, 12, 12);
        row->setSpacing(12);
        auto *left = new QVBoxLayout;
        left->setSpacing(12);
        // The stretch factors 1 and 3 give the cards about a quarter of the height and the two
        // lists the rest.
        left->addLayout(cardRow, 1);
        auto *lists = new QHBoxLayout;
        lists->setSpacing(12);
        lists->addWidget(report_page::framed(m_categories, "categoryPanel"), 1);
        lists->addWidget(report_page::framed(m_payments, "paymentPanel"), 1);
        left->addLayout(lists, 3);
        row->addLayout(left, 5);
        // Left part and summary share the width 5 to 3. In a body 836 wide, 24 of margins and 12
        // of spacing leave 800, so 500 and 300, as far as minimum widths allow.
        row->addWidget(report_page::framed(summaryPanel, "summaryPanel"), 3);
    }

    QivScaffoldSettings frame;
    frame.appBar = bar;
    frame.backgroundColor = AppColorStyle::backgroundNormal();
    frame.resizeToAvoidBottomInset = false;
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(new QivScaffold(body, frame, this));

    // The first fill is done by hand, since the notifier speaks up only at the next change of the
    // summary.
    showCards();
    // The notifier has to be stored: a QPropertyNotifier that is destroyed ends its subscription.
    m_notifiers.push_back(m_controller->state.dailySummary.addNotifier([this] { showCards(); }));
}

// Creates the filter widgets as members, lays them out for phone or wide screen, and then connects
// them both ways with the controller's state. The widgets must exist before the notifiers at the
// end are set, as these use them directly.
QWidget *ReportPage::buildTitleBar(bool mobile)
{
    // The lambdas below capture this plain pointer; the page's shared pointer keeps the controller
    // alive as long as they can run.
    ReportController *reports = m_controller.get();
    auto *bar = new QWidget;
    bar->setObjectName(QStringLiteral("reportBar"));
    bar->setStyleSheet(QStringLiteral("#reportBar { background: %1; border-bottom: 1px solid %2; }")
                           .arg(AppColorStyle::surface().name(), AppColorStyle::line().name()));
    // Has the bar paint the background and border from its style sheet.
    bar->setAttribute(Qt::WA_StyledBackground);
    auto *rows = new QVBoxLayout(bar);
    rows->setContentsMargins(4, 6, 12, 6);
    rows->setSpacing(6);
    auto *top = new QHBoxLayout;
    top->setSpacing(8);
    QPointer<ReportPage> self(this);
    auto *back = new LoginIconButton(LoginIcon::back, 22, AppColorStyle::onBackground(), bar);
    back->setObjectName(QStringLiteral("back"));
    connect(back, &QAbstractButton::clicked, this, [self] {
        if (self)
            leavePage(self);
    });
    top->addWidget(back);
    auto *heading = new QVBoxLayout;
    heading->setSpacing(0);
    auto *title = new QLabel(Texts::lookup(QStringLiteral("dashboard")));
    title->setObjectName(QStringLiteral("title"));
    AppTextStyle::h2().applyTo(title);
    heading->addWidget(title);
    // Taken from the clock once, when the bar is built.
    m_date = new QLabel(BrannixDateTime::getWeekDateString(Clock::instance().nowLocal()));
    m_date->setObjectName(QStringLiteral("date"));
    AppTextStyle::smallRegular().withColor(AppColorStyle::hint()).applyTo(m_date);
    heading->addWidget(m_date);
    top->addLayout(heading);
    top->addStretch(1);

    m_salesperson = report_page::choiceBox("salesperson");
    m_machine = report_page::choiceBox("machine");
    AppDateFieldSettings start;
    start.withTime = true;
    start.value = reports->state.startDate.value();
    start.width = 170;
    // On a phone each field takes half the width.
    start.expand = mobile;
    start.height = 36;
    // Only stores the picked time; the next fetch reads it through summaryQuery.
    start.onChanged = [reports](const QDateTime &picked) { reports->state.startDate = picked; };
    m_start = new AppDateField(start);
    m_start->setObjectName(QStringLiteral("startDate"));
    // A copy of the start settings, so that both fields share size, time input and phone
    // behaviour. Value and callback must both be replaced, or a pick here would change the start
    // date.
    AppDateFieldSettings end = start;
    end.value = reports->state.endDate.value();
    end.onChanged = [reports](const QDateTime &picked) { reports->state.endDate = picked; };
    m_end = new AppDateField(end);
    m_end->setObjectName(QStringLiteral("endDate"));
    auto *refresh = new QToolButton(bar);
    refresh->setObjectName(QStringLiteral("refresh"));
    refresh->setFixedSize(40, 40);
    refresh->setAutoRaise(true);
    auto *glyph = new ReportGlyph(ReportGlyphKind::refresh, AppColorStyle::onBackground(), 24, refresh);
    // Centres the glyph: a size of 24 in a button of 40 leaves 16, so 8 on each side.
    glyph->move(8, 8);
    m_refresh = refresh;
    // May be pressed while a fetch is running; the controller then shows only the newest answer.
    connect(refresh, &QAbstractButton::clicked, this, [reports] { GuardedZone::start(reports->fetchDailyReport()); });

    if (mobile) {
        top->addWidget(refresh);
        rows->addLayout(top);
        auto *grid = new QGridLayout;
        grid->setSpacing(8);
        m_salesperson->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        m_machine->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        // Sizing by contents would let a long name push its grid column wider; with this policy
        // the box can stay narrow and share the row evenly.
        m_salesperson->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
        m_machine->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
        grid->addWidget(m_salesperson, 0, 0);
        grid->addWidget(m_machine, 0, 1);
        grid->addWidget(m_start, 1, 0);
        grid->addWidget(m_end, 1, 1);
        rows->addLayout(grid);
    } else {
        auto *filters = new QHBoxLayout;
        filters->setSpacing(8);
        filters->addWidget(m_salesperson);
        filters->addWidget(m_machine);
        filters->addWidget(m_start);
        filters->addWidget(new QLabel(QStringLiteral("-")));
        filters->addWidget(m_end);
        top->addLayout(filters);
        top->addWidget(refresh);
        rows->addLayout(top);
    }

    // activated is emitted for the user's choice only, not when code sets the index, so refilling
    // the box never writes into the state.
    connect(m_salesperson, &QComboBox::activated, this, [this, reports](int index) {
        reports->state.operatorCode = m_salesperson->itemData(index).toString();
    });
    connect(m_machine, &QComboBox::activated, this, [this, reports](int index) {
        reports->state.machineID = m_machine->itemData(index).toString();
    });
    // Used for the first fill and as the notifier. It selects by the value in the state, so a
    // choice still in the new list survives the refill.
    const auto showSalespersons = [this, reports] {
        report_page::fillChoices(m_salesperson, reports->salespersonItems.value(), reports->state.operatorCode.value());
    };
    const auto showMachines = [this, reports] {
        report_page::fillChoices(m_machine, reports->machineItems.value(), reports->state.machineID.value());
    };
    // The lists may have been filled before this page was built, and the notifiers would not
    // report that.
    showSalespersons();
    showMachines();
    m_notifiers.push_back(reports->salespersonItems.addNotifier(showSalespersons));
    m_notifiers.push_back(reports->machineItems.addNotifier(showMachines));
    // Covers changes made by the controller, such as the reset to the placeholder. After the
    // user's own pick the box already shows the value and nothing happens.
    m_notifiers.push_back(reports->state.operatorCode.addNotifier(
        [this, reports] { report_page::showValue(m_salesperson, reports->state.operatorCode.value()); }));
    m_notifiers.push_back(reports->state.machineID.addNotifier(
        [this, reports] { report_page::showValue(m_machine, reports->state.machineID.value()); }));
    // A picked date also comes back this way. Writing an equal value into the property does not
    // notify again, so field and state do not chase each other.
    m_notifiers.push_back(reports->state.startDate.addNotifier([this, reports] { m_start->setValue(reports->state.startDate.value()); }));
    m_notifiers.push_back(reports->state.endDate.addNotifier([this, reports] { m_end->setValue(reports->state.endDate.value()); }));
    return bar;
}

// Runs once while the page is built and again for each change of the summary, so it must also cope
// with the summary held before any answer.
void ReportPage::showCards()
{
    const DailySummaryDTO summary = m_controller->state.dailySummary.value();
    m_cards[0]->setFigures(NumberDisplay::toMoneyString(JsonNumbers::toDouble(summary.periodTotalSales)),
                           JsonNumbers::toDouble(summary.periodTotalSalesPercent));
    // The number of transactions is a count and is shown as a plain number; the other two cards
    // show money.
    m_cards[1]->setFigures(ReportRows::plainNumber(summary.periodOrderCnt),
                           JsonNumbers::toDouble(summary.periodOrderCntPercent));
    m_cards[2]->setFigures(NumberDisplay::toMoneyString(JsonNumbers::toDouble(summary.periodAverageSales)),
                           JsonNumbers::toDouble(summary.periodAverageSalesPercent));
}
