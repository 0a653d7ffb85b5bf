/*
 * Shows a customer's open items as a table with an always-open amount editor per row, next to an
 * operate area with sums and buttons. The model holds no rows of its own: it reads the shared
 * controller's closeItems and turns the state's itemsReloaded and rowsChanged signals into a reset
 * or a dataChanged. Typing goes straight to the controller, and its results come back through
 * those signals and the property notifiers kept in m_watches. A reset drops the open editors, so
 * the widget has to open them again after each reload.
 */
#include "arclose_screen_widget.h"

#include "core/guarded_zone.h"
#include "core/responsive.h"
#include "core/screen_units.h"
#include "core/theme/app_styles.h"
#include "global_widgets/buttons/app_button.h"
#include "global_widgets/pull_to_refresh/pull_to_refresh.h"
#include "modules/ar/arclose/arclose_controller.h"
#include "utils/decimal.h"
#include "utils/number_extensions.h"
#include "utils/text_tables.h"

#include <QCheckBox>
#include <QDoubleValidator>
#include <QGridLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QScrollBar>
#include <QTableView>
#include <QVBoxLayout>

namespace {
namespace arclose_screen {

// An absent amount gives an empty cell, so it can be told from a real zero.
QString moneyOf(const std::optional<JsonNumber> &value)
{
    return value ? NumberDisplay::toMoneyString(value->toDouble()) : QString();
}

// Indexed by ArCloseItemModel::Column, so the order must follow that enum. The tick column has no
// key because the select-all box lies over its header.
constexpr const char *s_headers[] = {"", "due_date", "number", "balance", "pay_amount", "closed_balance", "need_type"};
// One width per column, in the same order as the enum. Phones take them as pixels, other screens
// scale them through ScreenUnits::w.
constexpr int s_widths[] = {44, 140, 140, 100, 120, 100, 100};

} // namespace arclose_screen
} // namespace

using namespace arclose_screen;

ArCloseItemModel::ArCloseItemModel(std::shared_ptr<ArCloseController> controller, QObject *parent)
    : QAbstractTableModel(parent)
    , m_controller(std::move(controller))
{
    // Nothing happens between begin and end because there is no row copy to swap; the reset only
    // makes the views forget their indexes and editors and ask again.
    connect(&m_controller->state, &ArCloseState::itemsReloaded, this, [this] {
        beginResetModel();
        endResetModel();
    });
    connect(&m_controller->state, &ArCloseState::rowsChanged, this, [this](int first, int last) {
        // An empty range such as 0 to -1 would build an invalid last index, so it is dropped.
        if (first > last)
            return;
        // The whole row is announced, since a tick recolours each cell and a new pay amount also
        // changes the closed balance.
        emit dataChanged(index(first, 0), index(last, columnTotal - 1));
    });
}

int ArCloseItemModel::rowCount(const QModelIndex &parent) const
{
    // The table is flat: a valid parent is a cell, and cells have no children.
    return parent.isValid() ? 0 : int(m_controller->closeItems.size());
}

int ArCloseItemModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(columnTotal);
}

QVariant ArCloseItemModel::data(const QModelIndex &index, int role) const
{
    // The rows live in the controller, so an index taken before the list shrank can point past its
    // end.
    if (!index.isValid() || index.row() >= m_controller->closeItems.size())
        return {};
    const ArCloseItemDTO &item = m_controller->closeItems.at(index.row());
    const bool ticked = m_controller->isTicked(index.row());
    if (role == Qt::BackgroundRole)
        return ticked ? QVariant(AppColorStyle::backgroundHighlight()) : QVariant();
    // Limited to the tick column, because a valid check state makes the delegate draw a box in
    // whatever cell returns it.
    if (role == Qt::CheckStateRole && index.column() == tick)
        return ticked ? Qt::Checked : Qt::Unchecked;
    if (role == Qt::TextAlignmentRole) {
        const int column = index.column();
        if (column == balance || column == payAmount || column == closedBalance)
            return int(Qt::AlignRight | Qt::AlignVCenter);
        return int(Qt::AlignCenter);
    }
    if (role == Qt::ForegroundRole && index.column() == closedBalance)
        return AppColorStyle::primary();
    // Edit and display share one text, which is how setEditorData gets the pay amount.
    if (role != Qt::DisplayRole && role != Qt::EditRole)
        return {};
    switch (index.column()) {
    case dueDate:
        // A row whose bill ID is -1 shows no due date. An absent ID counts as 0 and keeps its
        // date.
        return item.needBillID.value_or(0) == -1 ? QString() : item.needDueDateStr.value_or(QString());
    case number: {
        const QString main = item.coreMainCode.value_or(QString());
        const QString code = item.needBillCode.value_or(QString());
        // With both codes the cell has two lines, the main code above the bill code; this relies
        // on the table's word wrap and its row height of 52.
        return main.isEmpty() ? code : main + QLatin1Char('\n') + code;
    }
    case balance:
        return moneyOf(item.needBalance);
    case payAmount:
        // This text also fills the cell's editor, so it is a decimal text rounded to 2 places and
        // not the money text of the other amounts.
        return item.payAmount ? NumberRules::decimalTextRounding(item.payAmount->toDouble(), 2) : QString();
    case closedBalance:
        // Without both amounts there is no difference to show, so the cell stays empty.
        if (!item.needBalance || !item.payAmount)
            return QString();
        // The subtraction is done in Decimal because doubles leave traces: 0.3 - 0.1 as doubles is
        // 0.19999999999999998.
        return NumberDisplay::toMoneyString(
            (Decimal::fromDouble(item.needBalance->toDouble()) - Decimal::fromDouble(item.payAmount->toDouble())).toDouble());
    case needType:
        return ArCloseItemTypes::msg(item.itemType.value_or(0));
    default:
        return {};
    }
}

QVariant ArCloseItemModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    // The section check also guards the index into s_headers below.
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 || section >= columnTotal)
        return {};
    const QString key = QString::fromLatin1(s_headers[section]);
    return key.isEmpty() ? QString() : Texts::lookup(key);
}

Qt::ItemFlags ArCloseItemModel::flags(const QModelIndex &index) const
{
    Qt::ItemFlags flags = Qt::ItemIsEnabled;
    // The model has no setData, so the delegate's own attempt to flip the box changes nothing; the
    // tick changes through the table's clicked signal and onItemToggle.
    if (index.column() == tick)
        flags |= Qt::ItemIsUserCheckable;
    if (index.column() == payAmount)
        flags |= Qt::ItemIsEditable;
    return flags;
}

ArClosePayDelegate::ArClosePayDelegate(std::shared_ptr<ArCloseController> controller, QObject *parent)
    : QStyledItemDelegate(parent)
    , m_controller(std::move(controller))
{
}

QWidget *ArClosePayDelegate::createEditor(QWidget *parent, const QStyleOptionViewItem &, const QModelIndex &index) const
{
    auto *editor = new QLineEdit(parent);
    // payEditor finds the editor by this name, so both must build it the same way.
    editor->setObjectName(QStringLiteral("payAmount%1").arg(index.row()));
    editor->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    editor->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
    // The row is fixed when the editor is made. That holds because the model announces only
    // changes in place and resets, and a reset removes the editors.
    const int row = index.row();
    const std::shared_ptr<ArCloseController> controller = m_controller;
    // textEdited fires for typing but not for setText, so a refresh from setEditorData is not sent
    // back to the controller as an edit.
    QObject::connect(editor, &QLineEdit::textEdited, editor,
                     [controller, row](const QString &text) { controller->editPayAmount(row, text); });
    return editor;
}

void ArClosePayDelegate::setEditorData(QWidget *editor, const QModelIndex &index) const
{
    auto *field = qobject_cast<QLineEdit *>(editor);
    // The cell the cashier types in keeps its text and caret.
    if (!field || field->hasFocus())
        return;
    field->setText(index.data(Qt::EditRole).toString());
}

ArCloseScreenWidget::ArCloseScreenWidget(std::shared_ptr<ArCloseController> controller, QWidget *parent)
    : QWidget(parent)
    , m_controller(std::move(controller))
{
    setObjectName(QStringLiteral("arCloseScreen"));
    // Built before it joins the window: the window's units decide.
    const bool mobile = ScreenUnits::instance()->isMobile();
    m_model = new ArCloseItemModel(m_controller, this);
    m_table = new QTableView(this);
    m_table->setObjectName(QStringLiteral("closeItems"));
    m_table->setModel(m_model);
    // The view does not take ownership of a delegate, so the table is made its parent.
    m_table->setItemDelegateForColumn(ArCloseItemModel::payAmount, new ArClosePayDelegate(m_controller, m_table));
    m_table->verticalHeader()->hide();
    m_table->setSelectionMode(QAbstractItemView::NoSelection);
    m_table->setFocusPolicy(Qt::NoFocus);
    // No trigger is needed, since reopenEditors keeps an editor open in each row.
    m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_table->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    m_table->setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    m_table->setWordWrap(true);
    m_table->verticalHeader()->setDefaultSectionSize(52);
    QHeaderView *header = m_table->horizontalHeader();
    header->setMinimumHeight(mobile ? 40 : qRound(ScreenUnits::h(48)));
    for (int column = 0; column < ArCloseItemModel::columnTotal; ++column)
        header->resizeSection(column, mobile ? s_widths[column] : qRound(ScreenUnits::w(s_widths[column])));
    // Elsewhere the number column takes the spare width. On a phone the fixed widths add up to 744
    // pixels and the table scrolls sideways when it is narrower.
    if (!mobile)
        header->setSectionResizeMode(ArCloseItemModel::number, QHeaderView::Stretch);
    m_selectAll = new QCheckBox(header);
    m_selectAll->setObjectName(QStringLiteral("selectAll"));
    // Centres a box taken as 20 high: with the phone's header of 40 it sits at y = 10.
    m_selectAll->move(14, (header->minimumHeight() - 20) / 2);
    QPointer<ArCloseScreenWidget> self(this);
    // clicked comes from the user only. The notifier below uses setChecked, which does not emit
    // it, so a change of state never runs onSelectAll again.
    connect(m_selectAll, &QCheckBox::clicked, this, [self](bool checked) {
        if (self)
            self->m_controller->onSelectAll(checked);
    });
    // A subscription ends when its QPropertyNotifier is destroyed, so it has to be stored.
    m_watches.push_back(m_controller->state.isSelectAll.addNotifier([self] {
        if (self)
            self->m_selectAll->setChecked(self->m_controller->state.isSelectAll.value());
    }));
    // A click in the pay column is meant for its editor and must not flip the tick.
    connect(m_table, &QTableView::clicked, this, [self](const QModelIndex &index) {
        if (self && index.column() != ArCloseItemModel::payAmount)
            self->m_controller->onItemToggle(index.row());
    });
    // Must come after the model is built: the model connected to this signal first, so its reset
    // has already run when the editors are opened.
    connect(&m_controller->state, &ArCloseState::itemsReloaded, this, &ArCloseScreenWidget::reopenEditors);
    new PullToRefresh(m_table, [self]() -> QCoro::Task<> {
        if (self)
            co_await self->m_controller->fetchData();
    });

    auto *layout = new QBoxLayout(mobile ? QBoxLayout::TopToBottom : QBoxLayout::LeftToRight, this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_table, 1);
    QWidget *operate = operateArea();
    if (!mobile)
        operate->setFixedWidth(qRound(ScreenUnits::w(380)));
    layout->addWidget(operate);
    // Covers items the controller already held before the signal was connected.
    reopenEditors();
}

void ArCloseScreenWidget::reopenEditors()
{
    for (int row = 0; row < m_model->rowCount(); ++row)
        m_table->openPersistentEditor(m_model->index(row, ArCloseItemModel::payAmount));
}

// The editors are children of the table's viewport, which findChild reaches by searching down
// recursively. It returns null when no editor has that row's name.
QLineEdit *ArCloseScreenWidget::payEditor(int row) const
{
    return m_table->findChild<QLineEdit *>(QStringLiteral("payAmount%1").arg(row));
}

QWidget *ArCloseScreenWidget::operateArea()
{
    const bool mobile = ScreenUnits::instance()->isMobile();
    auto *area = new QFrame(this);
    area->setObjectName(QStringLiteral("operateArea"));
    area->setStyleSheet(QStringLiteral("#operateArea { background: %1; }").arg(cssColour(AppColorStyle::backgroundHighlight())));
    auto *column = new QVBoxLayout(area);
    column->setContentsMargins(16, 16, 16, 16);
    column->setSpacing(10);
    ArCloseState &state = m_controller->state;
    // Read once while building, so the name has to be in the state before the screen is made.
    if (!state.cusName.value().isEmpty()) {
        auto *name = new QLabel(state.cusName.value(), area);
        name->setObjectName(QStringLiteral("customerName"));
        AppTextStyle::largeSemibold().applyTo(name);
        column->addWidget(name);
        auto *divider = new QFrame(area);
        divider->setFrameShape(QFrame::HLine);
        column->addWidget(divider);
    }
    // The phone's labels need the rest of its narrow width.
    const int fieldWidth = mobile ? 140 : qRound(ScreenUnits::w(180));
    auto *grid = new QGridLayout;
    int row = 0;
    QPointer<ArCloseScreenWidget> self(this);
    // Adds one labelled read-only sum at the current grid row and moves row on, so the order of
    // the calls is the order on screen.
    const auto shown = [&](const char *key, QProperty<double> &value, const char *name) {
        auto *label = new QLabel(Texts::lookup(QString::fromLatin1(key)), area);
        AppTextStyle::normalRegular().applyTo(label);
        auto *field = new QLineEdit(area);
        field->setObjectName(QString::fromLatin1(name));
        field->setReadOnly(true);
        field->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        field->setFixedWidth(fieldWidth);
        field->setText(NumberDisplay::toMoneyString(value.value()));
        // The notifier keeps a reference into the controller's state. m_controller is declared
        // before m_watches, so the notifiers are destroyed before the widget lets go of the
        // controller.
        m_watches.push_back(value.addNotifier([field, &value] { field->setText(NumberDisplay::toMoneyString(value.value())); }));
        grid->addWidget(label, row, 0);
        grid->addWidget(field, row, 1);
        ++row;
    };
    shown("payment_note_amount", state.paymentNoteAmount, "paymentNoteAmount");
    shown("total_due_amount", state.totalDueAmount, "totalDueAmount");
    auto *divider = new QFrame(area);
    divider->setFrameShape(QFrame::HLine);
    // Spans both columns and takes a row itself: the sums use rows 0 and 1, the divider 2, the
    // next sums 3 and 4, and the to-payment field 5.
    grid->addWidget(divider, row++, 0, 1, 2);
    shown("total_pay_amount", state.totalPayAmount, "totalPayAmount");
    shown("deduction_amount", state.deductionAmount, "deductionAmount");
    auto *toPayLabel = new QLabel(Texts::lookup(QStringLiteral("to_payment_amount")), area);
    AppTextStyle::normalSemibold().applyTo(toPayLabel);
    m_toPayment = new QLineEdit(m_controller->payAmountController.value(), area);
    m_toPayment->setObjectName(QStringLiteral("toPayment"));
    m_toPayment->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    m_toPayment->setFixedWidth(fieldWidth);
    m_toPayment->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
    connect(m_toPayment, &QLineEdit::textEdited, this, [self](const QString &text) {
        if (self)
            self->m_controller->payAmountController = text;
    });
    m_watches.push_back(m_controller->payAmountController.addNotifier([self] {
        // When the change came from typing here the texts are already equal; calling setText
        // anyway would send the caret to the end.
        if (self && self->m_toPayment->text() != self->m_controller->payAmountController.value())
            self->m_toPayment->setText(self->m_controller->payAmountController.value());
    }));
    grid->addWidget(toPayLabel, row, 0);
    grid->addWidget(m_toPayment, row, 1);
    column->addLayout(grid);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    const auto button = [&](Buttons kind, const char *key, int width, std::function<void()> run) {
        AppButtonSettings settings;
        settings.text = Texts::lookup(QString::fromLatin1(key));
        // Phones give both buttons the same width; the width argument counts only on other
        // screens.
        settings.width = mobile ? 120 : ScreenUnits::w(width);
        settings.height = mobile ? 40 : 48;
        settings.radius = 8;
        settings.onPressed = std::move(run);
        auto *pressed = new AppButton(kind, settings, area);
        pressed->setObjectName(QString::fromLatin1(key));
        buttons->addWidget(pressed);
    };
    button(Buttons::secondary, "reset", 100, [self] {
        if (self)
            self->m_controller->calcNeedToPay();
    });
    // onConfirm is a coroutine and a press handler cannot await it, so GuardedZone starts it.
    button(Buttons::primary, "payment", 160, [self] {
        if (self)
            GuardedZone::start(self->m_controller->onConfirm());
    });
    buttons->addStretch(1);
    column->addLayout(buttons);
    column->addStretch(1);
    return area;
}
