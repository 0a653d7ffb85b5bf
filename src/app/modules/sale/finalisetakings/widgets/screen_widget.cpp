/*
 * Shows a taking bill as a scrollable grid of payment methods with counted, recorded and
 * difference amounts, above the drawer and save buttons. The controller's state drives it: a new
 * bill rebuilds the whole grid, while a change of the counted texts only refreshes the fields in
 * place. Taps on a count, the calculator or save go out through the actions handed in, and the
 * widget changes no amounts itself. Cells are found again by object names made of a prefix and the
 * payment method's code, so both parts must agree between rebuild and the lookups.
 */
#include "screen_widget.h"

#include "core/screen_units.h"
#include "core/theme/app_styles.h"
#include "global_widgets/buttons/app_button.h"
#include "global_widgets/input/app_input_field.h"
#include "modules/framework/login/login_icons.h"
#include "modules/sale/cashfloat/cash_drawer.h"
#include "modules/sale/finalisetakings/finalise_takings_controller.h"
#include "modules/sale/finalisetakings/takings_amounts.h"
#include "modules/sale/finalisetakings/takings_page_frame.h"
#include "utils/number_extensions.h"
#include "utils/text_tables.h"

#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QScrollArea>
#include <QVBoxLayout>

namespace {
namespace takings_screen {

// The values are grid column numbers. columnCount must stay last, as the separator lines use it as
// their span.
enum TakingsColumn {
    typeColumn,
    countedColumn,
    slotColumn,
    recordedColumn,
    diffColumn,
    columnCount
};

// What was recorded less what was counted, as money.
QString differenceText(const std::optional<JsonNumber> &recorded, const std::optional<JsonNumber> &counted)
{
    using TakingsAmounts::of;
    // Positive when less was counted than recorded: 100 recorded and 95.50 counted differ by 4.50,
    // while 105 counted gives -5. An empty amount enters as 0, so an uncounted line shows its full
    // recorded amount.
    return NumberDisplay::toMoneyString(TakingsAmounts::money(of(recorded) - of(counted)).toDouble());
}

// The name and the counted field of a line; a tap anywhere asks for the count.
class CountCell : public QWidget {
public:
    explicit CountCell(std::function<void()> onTap, QWidget *parent = nullptr)
        : QWidget(parent)
        , m_onTap(std::move(onTap))
    {
    }

protected:
    // Qt sends the release to the widget that was pressed even if the pointer has left it, so the
    // bounds check lets the user cancel a tap by dragging away.
    void mouseReleaseEvent(QMouseEvent *event) override
    {
        if (rect().contains(event->position().toPoint()) && m_onTap)
            m_onTap();
    }

private:
    std::function<void()> m_onTap;
};

// The name becomes the object name, which is the key cellText searches by.
QLabel *cell(const QString &text, const QString &name, const TextStyle &style, Qt::Alignment align,
             QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setObjectName(name);
    label->setAlignment(align | Qt::AlignVCenter);
    style.applyTo(label);
    return label;
}

} // namespace takings_screen
} // namespace

using namespace takings_screen;

// The grid has to exist before the first rebuild, and the controller must not be null, since its
// dialogs and state are read here.
TakingsScreenWidget::TakingsScreenWidget(std::shared_ptr<FinaliseTakingsController> controller,
                                         Actions actions, QWidget *parent)
    : QWidget(parent)
    , m_controller(std::move(controller))
    , m_actions(std::move(actions))
{
    setObjectName(QStringLiteral("takingsScreen"));
    const bool mobile = ScreenUnits::instance()->isMobile();
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto *scroller = new QScrollArea(this);
    scroller->setObjectName(QStringLiteral("takingsScroller"));
    scroller->setFrameShape(QFrame::NoFrame);
    scroller->setWidgetResizable(true);
    scroller->viewport()->setAutoFillBackground(false);
    outer->addWidget(scroller);
    auto *body = new QWidget;
    body->setAutoFillBackground(false);
    auto *column = new QVBoxLayout(body);
    const int side = mobile ? 12 : qRound(ScreenUnits::w(40));
    column->setContentsMargins(side, mobile ? 12 : 24, side, 24);
    column->setSpacing(mobile ? 16 : 24);
    m_table = new QWidget(body);
    m_table->setObjectName(QStringLiteral("takingsTable"));
    m_grid = new QGridLayout(m_table);
    m_grid->setContentsMargins(0, 0, 0, 0);
    m_grid->setHorizontalSpacing(mobile ? 6 : 12);
    m_grid->setVerticalSpacing(0);
    // The payment type twice each amount's width; the slot as wide as the
    // calculator button.
    m_grid->setColumnStretch(typeColumn, 2);
    m_grid->setColumnStretch(countedColumn, 1);
    m_grid->setColumnStretch(recordedColumn, 1);
    m_grid->setColumnStretch(diffColumn, 1);
    m_grid->setColumnMinimumWidth(slotColumn, 48);
    column->addWidget(m_table);

    auto *buttons = new QHBoxLayout;
    buttons->setSpacing(16);
    AppButtonSettings drawer;
    drawer.text = Texts::lookup(QStringLiteral("open_drawer"));
    drawer.height = mobile ? 44 : 48;
    drawer.radius = 8;
    m_drawer = new AppButton(Buttons::secondary, drawer, body);
    m_drawer->setObjectName(QStringLiteral("openDrawer"));
    // The press is wired here rather than through the settings, which is why the drawer's settings
    // carry no onPressed.
    CashDrawer::bindButton(m_drawer, m_controller->dialogs());
    AppButtonSettings save;
    save.text = Texts::lookup(QStringLiteral("save"));
    save.height = drawer.height;
    save.radius = 8;
    // The action is looked up at the press, and an empty one makes the button do nothing.
    save.onPressed = [this] {
        if (m_actions.save)
            m_actions.save();
    };
    m_save = new AppButton(Buttons::primary, save, body);
    m_save->setObjectName(QStringLiteral("save"));
    buttons->addWidget(m_drawer, 1);
    buttons->addWidget(m_save, 1);
    column->addLayout(buttons);
    column->addStretch(1);
    scroller->setWidget(body);

    // A Qt property notifier ends its subscription when destroyed, so both are kept in members.
    // They report later changes only, hence the direct call to rebuild for the bill already there.
    m_billWatch = m_controller->state.takingBill.addNotifier([this] { rebuild(); });
    m_textsWatch = m_controller->countedAmountTexts.addNotifier([this] { showTexts(); });
    rebuild();
}

void TakingsScreenWidget::rebuild()
{
    // takeAt gives up ownership of the layout item but does not touch its widget, so each has to
    // be disposed of separately. The loop ends when the grid is empty and takeAt returns null.
    while (QLayoutItem *item = m_grid->takeAt(0)) {
        // Out of the table at once, so that no lookup finds the old cells.
        if (QWidget *widget = item->widget()) {
            widget->hide();
            widget->setParent(nullptr);
            // Deletion waits for the event loop because a rebuild can be set off from a tap on one
            // of these very cells, whose handler would still be running.
            widget->deleteLater();
        }
        delete item;
    }
    const bool mobile = ScreenUnits::instance()->isMobile();
    const int rowHeight = mobile ? 48 : qMax(48, qRound(ScreenUnits::h(56)));
    const FinaliseTakingBillBrief bill = m_controller->state.takingBill.value();
    const TextStyle &head = AppTextStyle::normalSemibold();
    const TextStyle &text = AppTextStyle::normalRegular();
    // The next free grid row. The head takes 0, the total 1 and the line below it 2; the first
    // payment method is then at 3 with its line at 4, the second at 5, and so on.
    int row = 0;
    // Serves the head and the total, whose four cells are plain labels named by column and suffix,
    // such as "countedHead". The payment rows are built separately because their count can be
    // tapped.
    const auto addRow = [&](const QString &type, const QString &counted, const QString &recorded,
                            const QString &diff, const QString &suffix, const TextStyle &style) {
        m_grid->addWidget(
            cell(type, QStringLiteral("type") + suffix, style, Qt::AlignLeft, m_table), row,
            typeColumn);
        m_grid->addWidget(
            cell(counted, QStringLiteral("counted") + suffix, style, Qt::AlignRight, m_table), row,
            countedColumn);
        m_grid->addWidget(
            cell(recorded, QStringLiteral("recorded") + suffix, style, Qt::AlignRight, m_table),
            row, recordedColumn);
        m_grid->addWidget(
            cell(diff, QStringLiteral("diff") + suffix, style, Qt::AlignRight, m_table), row,
            diffColumn);
        m_grid->setRowMinimumHeight(row, rowHeight);
        ++row;
    };
    addRow(Texts::lookup(QStringLiteral("taking.payment_type")),
           Texts::lookup(QStringLiteral("taking.counted")),
           Texts::lookup(QStringLiteral("taking.recorded")),
           Texts::lookup(QStringLiteral("taking.diff")), QStringLiteral("Head"), head);
    addRow(Texts::lookup(QStringLiteral("general.total")), TakingsAmounts::moneyText(bill.totalCountedAmount),
           TakingsAmounts::moneyText(bill.totalRecordedAmount),
           differenceText(bill.totalRecordedAmount, bill.totalCountedAmount),
           QStringLiteral("Total"), head);
    // addRow has already moved on, so the total sits at row - 1. These three renames must come
    // before the separator line advances the row again. The type cell keeps the name "typeTotal".
    m_grid->itemAtPosition(row - 1, countedColumn)
        ->widget()
        ->setObjectName(QStringLiteral("totalCounted"));
    m_grid->itemAtPosition(row - 1, recordedColumn)
        ->widget()
        ->setObjectName(QStringLiteral("totalRecorded"));
    m_grid->itemAtPosition(row - 1, diffColumn)
        ->widget()
        ->setObjectName(QStringLiteral("totalDiff"));
    m_grid->addWidget(TakingsPageFrame::rule(m_table), row++, 0, 1, columnCount);

    for (const FinaliseTakingBillSubBrief &line :
         bill.items.value_or(QList<FinaliseTakingBillSubBrief>())) {
        // The code identifies the line in every object name and callback below, so it must be
        // unique within the bill: of two lines sharing a code, a lookup by name returns only one.
        const QString code = line.ssCode.value_or(QString());
        const QString name = line.ssName.value_or(QString());
        // The code is captured by value, as the loop's line no longer exists when the tap comes.
        auto *count = new CountCell(
            [this, code] {
                if (m_actions.count)
                    m_actions.count(code);
            },
            m_table);
        count->setObjectName(QStringLiteral("countCell_") + code);
        auto *countRow = new QHBoxLayout(count);
        countRow->setContentsMargins(0, 0, 0, 0);
        QLabel *type = cell(name, QStringLiteral("type_") + code, text, Qt::AlignLeft, count);
        // A long method name wraps rather than pushing the amounts off a phone's screen.
        type->setWordWrap(true);
        // The cell covers the type and counted columns together, so the name and the field repeat
        // their 2 : 1 stretch to sit under the matching headings.
        countRow->addWidget(type, 2);
        auto *field = new AutoSelectTextField(count);
        field->setObjectName(QStringLiteral("counted_") + code);
        field->setEnabled(false);
        field->setPlaceholderText(QStringLiteral("0.00"));
        field->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        field->setMinimumHeight(mobile ? 36 : 40);
        // Clicks pass to the cell: the field itself takes no input.
        field->setAttribute(Qt::WA_TransparentForMouseEvents);
        text.applyTo(field);
        // Shown, not edited: a plain frame, not the disabled field's warning.
        field->setStyleSheet(
            QStringLiteral("QLineEdit { border: 1px solid %1; border-radius: 6px;"
                           " padding: 0 8px; color: %2; background: transparent; }")
                .arg(AppColorStyle::line().name(QColor::HexArgb),
                     AppColorStyle::onBackground().name(QColor::HexArgb)));
        // Room for a count in the thousands on the narrowest screen.
        field->setMinimumWidth(field->fontMetrics().horizontalAdvance(QStringLiteral("$0,000.00")) +
                               20);
        countRow->addWidget(field, 1);
        m_grid->addWidget(count, row, typeColumn, 1, 2);
        // Decided by the method's name, not its code, and regardless of case: "Cash" gets the
        // calculator, "Cash AUD" does not. Other rows leave the slot empty, and its minimum width
        // keeps the columns in line.
        if (name.toUpper() == QLatin1String("CASH")) {
            auto *calculator =
                new LoginIconButton(LoginIcon::pinPad, 22, AppColorStyle::primary(), m_table);
            calculator->setObjectName(QStringLiteral("calculator_") + code);
            connect(calculator, &QAbstractButton::clicked, this, [this, code] {
                if (m_actions.calculate)
                    m_actions.calculate(code);
            });
            m_grid->addWidget(calculator, row, slotColumn, Qt::AlignCenter);
        }
        m_grid->addWidget(cell(TakingsAmounts::moneyText(line.recordedAmount),
                               QStringLiteral("recorded_") + code, text, Qt::AlignRight, m_table),
                          row, recordedColumn);
        // Worked out from the bill's countedAmount rather than the text in the field, so it
        // changes only when the bill does, not with countedAmountTexts alone.
        m_grid->addWidget(
            cell(differenceText(line.recordedAmount, line.countedAmount),
                 QStringLiteral("diff_") + code, text, Qt::AlignRight, m_table),
            row, diffColumn);
        m_grid->setRowMinimumHeight(row, rowHeight);
        ++row;
        m_grid->addWidget(TakingsPageFrame::rule(m_table), row++, 0, 1, columnCount);
    }
    // The new fields are still blank, and a new bill alone does not trigger the texts' notifier,
    // so they are filled here.
    showTexts();
}

void TakingsScreenWidget::showTexts()
{
    // Matches texts to fields by code. A code without a row is skipped, a field whose code is not
    // in the map is left as it is, and equal text is not set again, which spares the field a
    // needless cursor reset.
    const QMap<QString, QString> texts = m_controller->countedAmountTexts.value();
    for (auto it = texts.begin(); it != texts.end(); ++it)
        if (AutoSelectTextField *field = countedField(it.key()))
            if (field->text() != it.value())
                field->setText(it.value());
}

QString TakingsScreenWidget::cellText(const QString &name) const
{
    const auto *label = m_table->findChild<QLabel *>(name);
    // The marker tells a missing label from one whose text is empty.
    return label ? label->text() : QStringLiteral("<none>");
}

AutoSelectTextField *TakingsScreenWidget::countedField(const QString &ssCode) const
{
    // The search goes through all descendants, which it needs to, as the field sits inside its
    // count cell and not directly in the table. The result is null for a code without a row, and
    // showTexts relies on that.
    return m_table->findChild<AutoSelectTextField *>(QStringLiteral("counted_") + ssCode);
}

QWidget *TakingsScreenWidget::countCell(const QString &ssCode) const
{
    // CountCell has no meta-object of its own, so it is searched for as a QWidget and told apart
    // by the name's prefix.
    return m_table->findChild<QWidget *>(QStringLiteral("countCell_") + ssCode);
}

QWidget *TakingsScreenWidget::calculatorButton(const QString &ssCode) const
{
    // Null for each method not named cash, since rebuild makes no button there.
    return m_table->findChild<QWidget *>(QStringLiteral("calculator_") + ssCode);
}
