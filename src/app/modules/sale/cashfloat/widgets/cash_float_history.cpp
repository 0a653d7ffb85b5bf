/*
 * Shows one day's cash float entries as a table in a dialog: column heads stay fixed above a
 * scrolling list. The controller owns both the day and the entries, and this widget only mirrors
 * them. Picking a day writes it to the controller and asks for a fetch, and a pull asks for the
 * same fetch; the notifier on the entry list then rebuilds the rows. Heads and rows are laid out
 * by one function so that their columns line up, and its numbered cell names are how later code
 * finds a cell again.
 */
#include "cash_float_history.h"

#include "core/guarded_zone.h"
#include "core/screen_units.h"
#include "core/theme/app_styles.h"
#include "data/common/json_number.h"
#include "global_widgets/buttons/app_button.h"
#include "global_widgets/date_field/date_field.h"
#include "global_widgets/dialog/app_dialog.h"
#include "global_widgets/form/app_dialog_form.h"
#include "global_widgets/pull_to_refresh/pull_to_refresh.h"
#include "modules/sale/cashfloat/cash_float_process.h"
#include "modules/sale/cashfloat/cashfloat_controller.h"
#include "modules/sale/home/dialogs/dialog_chrome.h"
#include "utils/number_extensions.h"
#include "utils/text_tables.h"
#include "utils/time/brannix_date_time.h"
#include "utils/time/time_text.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QScrollArea>
#include <QVBoxLayout>

namespace {
namespace cash_float_history {

// Used for the heads and the rows alike, so a change here moves both together.
qreal columnWidth()
{
    return SalesDialogChrome::mobile() ? 64 : ScreenUnits::w(120);
}

// A missing amount and a zero both give an empty cell, so an entry with cash in and no cash out
// shows a figure on one side and a blank on the other.
QString amountText(const std::optional<JsonNumber> &amount)
{
    if (!amount || consideredAsZero(JsonNumbers::orZero(amount)))
        return QString();
    return NumberDisplay::toMoneyString(JsonNumbers::orZero(amount));
}

// One line of cells: the date takes the free width, the rest 120 units
// each. A phone has no room for five columns: the operator and the machine
// go under the date, in a smaller style.
QHBoxLayout *cellRow(const QStringList &cells, const TextStyle &style, QWidget *parent, bool dateWraps)
{
    const bool mobile = SalesDialogChrome::mobile();
    auto *row = new QHBoxLayout;
    row->setContentsMargins(mobile ? 4 : 8, 6, mobile ? 4 : 8, 6);
    row->setSpacing(mobile ? 6 : 8);
    auto *first = new QVBoxLayout;
    first->setSpacing(2);
    auto *under = new QHBoxLayout;
    under->setSpacing(6);
    row->addLayout(first, 1);
    for (int i = 0; i < cells.size(); ++i) {
        auto *cell = new QLabel(cells[i], parent);
        // The names run from cell0 to cell4 in the order of the list passed in. showRows and
        // rowTexts look the labels up by them, so a new or moved column must be followed there.
        cell->setObjectName(QStringLiteral("cell%1").arg(i));
        // Cells 1 and 2 are the operator and the machine. On a phone they leave the row for the
        // line under the date, so the row itself keeps the date block and the two amounts.
        const bool beside = mobile && (i == 1 || i == 2);
        const TextStyle shown = beside ? TextStyle{AppTextStyle::smallRegular().size, style.weight, style.color,
                                                   style.family}
                                       : style;
        shown.applyTo(cell);
        if (i == 0) {
            cell->setWordWrap(dateWraps);
            // A wrapped date is cut after two lines of its own font, which bounds the height of a
            // row.
            if (dateWraps)
                cell->setMaximumHeight(QFontMetrics(shown.font()).lineSpacing() * 2);
            // An explicit minimum replaces the label's own size hint, so a long date can shrink
            // instead of pushing the fixed columns out of view.
            cell->setMinimumWidth(1);
            first->addWidget(cell);
            continue;
        }
        if (beside) {
            cell->setWordWrap(true);
            under->addWidget(cell, 1);
            continue;
        }
        cell->setFixedWidth(qRound(columnWidth()));
        // From index 3 on the cells are amounts and stand to the right; the texts before them
        // stand to the left.
        cell->setAlignment((i >= 3 ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter);
        if (mobile)
            cell->setWordWrap(true);
        row->addWidget(cell);
    }
    if (mobile)
        first->addLayout(under);
    return row;
}

// The pull's reload, apart from the lambda that the list may outlive.
QCoro::Task<> reload(QPointer<CashfloatController> controller)
{
    // The pointer is a parameter taken by value, so it is kept in the coroutine's own frame. If
    // the controller is gone when the reload starts, the pull simply ends.
    if (controller)
        co_await controller->fetchCashFloatList();
}

} // namespace cash_float_history
} // namespace

using namespace cash_float_history;

CashFloatHistoryWidget::CashFloatHistoryWidget(CashfloatController &controller, QWidget *parent)
    : QWidget(parent)
    , m_controller(&controller)
{
    setObjectName(QStringLiteral("CashFloatHistoryWidget"));
    const bool mobile = SalesDialogChrome::mobile();
    auto *body = new QWidget;
    auto *column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(buildHeads());
    m_scroll = new QScrollArea(body);
    m_scroll->setObjectName(QStringLiteral("cashFloatList"));
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setWidgetResizable(true);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_rows = new QWidget;
    m_rowColumn = new QVBoxLayout(m_rows);
    m_rowColumn->setContentsMargins(0, 0, 0, 0);
    m_rowColumn->setSpacing(0);
    // The scroll area takes ownership of the row container here, which is why it was made without
    // a parent.
    m_scroll->setWidget(m_rows);
    column->addWidget(m_scroll, 1);
    // The pull callback captures this guarded pointer and not the widget, so it can tell when the
    // controller has been destroyed.
    QPointer<CashfloatController> owner = m_controller;
    m_refresh = new PullToRefresh(m_scroll, [owner] { return reload(owner); }, 2.5);

    auto *footer = new QWidget;
    auto *buttons = new QHBoxLayout(footer);
    buttons->setContentsMargins(0, 0, 0, mobile ? 8 : qRound(ScreenUnits::h(12)));
    buttons->addStretch();
    auto *ok = new AppButton(Buttons::primary,
                             {.onPressed = [this] { DialogHandle::of(this).close(); },
                              .text = Texts::lookup("ok"),
                              .width = mobile ? 120 : ScreenUnits::w(140),
                              .height = mobile ? 44 : ScreenUnits::h(48)},
                             footer);
    ok->setObjectName(QStringLiteral("ok"));
    buttons->addWidget(ok);

    AppDialogFormSettings size;
    const QSize window = ScreenUnits::instance()->windowSize();
    // On a wide screen the dialog is 680 units across but keeps 40 pixels of the window free.
    size.width = mobile ? qreal(SalesDialogChrome::phoneWidth()) : qMin(ScreenUnits::w(680), window.width() - 40.0);
    // 400 units of a phone's height leave no room for rows.
    size.height = mobile ? qMin(480.0, window.height() - 80.0) : qMin(ScreenUnits::h(400), window.height() - 40.0);
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(new AppDialogForm(buildHeader(), body, footer, size, this));
    // The returned handle must be kept: destroying it ends the notification, and the list would
    // then stop following the controller.
    m_rowsShown = controller.state.cashFloatList.addNotifier([this] { showRows(); });
    // Adding a notifier does not run it for the value already there, so the entries present at
    // opening are drawn by this direct call.
    showRows();
}

// The constructor calls this after m_controller is set, because the date field starts from the
// controller's day.
QWidget *CashFloatHistoryWidget::buildHeader()
{
    auto *header = new QWidget;
    auto *row = new QHBoxLayout(header);
    row->setContentsMargins(0, 0, 0, 0);
    row->addWidget(SalesDialogChrome::title(Texts::lookup("cash_float")), 1);
    auto *caption = new QLabel(Texts::lookup("date") + QLatin1Char(':'), header);
    AppTextStyle::normalMedium().applyTo(caption);
    row->addWidget(caption);
    AppDateFieldSettings settings;
    // The day comes from the controller and not from the clock, so the field agrees with the day
    // the controller has set.
    settings.value = m_controller->state.queryDate.value();
    settings.width = SalesDialogChrome::mobile() ? 100 : ScreenUnits::w(150);
    // The field's callback is a plain function and cannot await, so the coroutine is started
    // through GuardedZone.
    settings.onChanged = [this](const QDateTime &picked) { GuardedZone::start(pickDay(picked.date())); };
    m_date = new AppDateField(settings, header);
    m_date->setObjectName(QStringLiteral("date"));
    row->addWidget(m_date);
    return header;
}

QWidget *CashFloatHistoryWidget::buildHeads()
{
    auto *heads = new QWidget;
    heads->setObjectName(QStringLiteral("heads"));
    // The labels are created as children of the head widget, and setLayout then hands it the row.
    // Wrapping is off here, unlike in the entry rows, so the date head stays on one line.
    heads->setLayout(cellRow({Texts::lookup("date"), Texts::lookup("operator"), Texts::lookup("machine_id"), Texts::lookup("cash_float_in"),
                              Texts::lookup("cash_float_out")},
                             TextStyleExtension::highlight(AppTextStyle::normalSemibold()), heads, false));
    return heads;
}

// The new day is written before the fetch starts, and the rows are redrawn by the notifier rather
// than here. The await is the last step, so no member is used after it, when the widget may
// already be closed.
QCoro::Task<> CashFloatHistoryWidget::pickDay(QDate day)
{
    if (!m_controller)
        co_return;
    // Local midnight stands for the whole day; the time of day carries no meaning here.
    m_controller->state.queryDate = TimeText::localDateTime(day, QTime(0, 0));
    m_date->setValue(m_controller->state.queryDate.value());
    co_await m_controller->fetchCashFloatList();
}

void CashFloatHistoryWidget::showRows()
{
    // takeAt passes the layout item to the caller, so both the row and its item are deleted. The
    // closing stretch has no widget, and deleting its null pointer does nothing. Rows go at once
    // and not through deleteLater, so rowTexts cannot find old ones beside new ones.
    while (QLayoutItem *item = m_rowColumn->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    // The old rows are cleared before this test, so a lost controller leaves an empty list and not
    // a stale one.
    if (!m_controller)
        return;
    const TextStyle plain = AppTextStyle::normalRegular();
    const TextStyle amount = TextStyleExtension::highlight(AppTextStyle::normalMedium()).withColor(AppColorStyle::primary());
    for (const CashFloatReq &entry : m_controller->state.cashFloatList.value()) {
        auto *line = new QWidget(m_rows);
        line->setObjectName(QStringLiteral("cashFloatRow"));
        auto *column = new QVBoxLayout(line);
        column->setContentsMargins(0, 0, 0, 0);
        column->setSpacing(0);
        QHBoxLayout *cells = cellRow({CashFloatProcess::entryDate(entry.opDate), entry.opUser.value_or(QString()),
                                      entry.machineID.value_or(QString()), amountText(entry.cashIn),
                                      amountText(entry.cashOut)},
                                     plain, line, true);
        // cellRow gives the whole line one style, so the two amount cells are restyled afterwards,
        // found by name.
        for (const char *side : {"cell3", "cell4"})
            amount.applyTo(line->findChild<QLabel *>(QString::fromLatin1(side)));
        column->addLayout(cells);
        auto *divider = new QFrame(line);
        divider->setFixedHeight(1);
        divider->setStyleSheet(QStringLiteral("background: %1;").arg(AppColorStyle::line().name()));
        column->addWidget(divider);
        m_rowColumn->addWidget(line);
    }
    // The stretch takes the spare height, so a short list stays at the top. The next rebuild
    // removes it with the rows.
    m_rowColumn->addStretch();
}

// Reads the texts back from the labels on screen, not from the controller. The rows are direct
// children of the container in the order they were added, so the result keeps the list's order.
QList<QStringList> CashFloatHistoryWidget::rowTexts() const
{
    QList<QStringList> rows;
    for (const QWidget *line : m_rows->findChildren<QWidget *>(QStringLiteral("cashFloatRow"), Qt::FindDirectChildrenOnly)) {
        QStringList cells;
        // The labels have the line as parent even where the phone layout nests them, so one lookup
        // serves both layouts.
        for (int i = 0; i < 5; ++i)
            cells.append(line->findChild<QLabel *>(QStringLiteral("cell%1").arg(i))->text());
        rows.append(cells);
    }
    return rows;
}

QCoro::Task<> CashFloatHistoryWidget::show(CashfloatController &controller)
{
    co_await AppDialog::show(new CashFloatHistoryWidget(controller));
}
