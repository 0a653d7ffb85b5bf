/*
 * Shows the invoice on one side and the credit note being made on the other, and turns clicks into
 * calls on ArRefundController. The widget keeps no refund data itself: it reads both bills and the
 * state from the controller and rebuilds its rows from them. A linesChanged signal rebuilds both
 * sides, while a change of selectedIndex rebuilds just the invoice side. Since rows are thrown
 * away on each rebuild, handlers hold an index and a guarded pointer to the screen, not a pointer
 * to a row.
 */
#include "arrefund_screen_widget.h"

#include "common/service_locator.h"
#include "config/config_x_service.h"
#include "config/infrastructure_options.h"
#include "core/guarded_zone.h"
#include "core/responsive.h"
#include "core/screen_units.h"
#include "core/theme/app_styles.h"
#include "global_widgets/buttons/app_button.h"
#include "modules/ar/ar_icons.h"
#include "modules/ar/arrefund/arrefund_controller.h"
#include "modules/ar/arrefund/arrefund_rules.h"
#include "utils/number_extensions.h"
#include "utils/text_tables.h"

#include <QBoxLayout>
#include <QFrame>
#include <QLabel>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPointer>
#include <QScrollArea>

namespace {
namespace arrefund_screen {

QString tr_(const char *key)
{
    return Texts::lookup(QString::fromLatin1(key));
}

// Rows are buttons, whose palette would draw plain text in the button's
// own colour: each text names its colour.
TextStyle plain()
{
    return AppTextStyle::normalRegular().withColor(AppColorStyle::onBackground());
}

// The label lets mouse events through, so a click on the text of a row reaches the ArRefundLineRow
// beneath it and counts as a click on the row.
QLabel *label(const QString &text, const TextStyle &style, QWidget *parent)
{
    auto *made = new QLabel(text, parent);
    style.applyTo(made);
    made->setAttribute(Qt::WA_TransparentForMouseEvents);
    return made;
}

// A missing value gives an empty text, while a value of 0 is still printed as an amount.
QString moneyOrEmpty(const std::optional<JsonNumber> &value)
{
    return value ? NumberDisplay::toMoneyString(value->toDouble()) : QString();
}

// The name takes the stretch, which pushes the value to the right edge, so the values of
// successive rows line up.
QWidget *valueRow(const QString &name, const QString &value, bool emphasised, QWidget *parent)
{
    auto *row = new QWidget(parent);
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(ScreenUnits::w(8), ScreenUnits::h(4), ScreenUnits::w(8), ScreenUnits::h(4));
    const TextStyle style = emphasised ? AppTextStyle::largeSemibold().withColor(AppColorStyle::highlight())
                                       : plain();
    layout->addWidget(label(name, style, row), 1);
    QLabel *shown = label(value, style, row);
    shown->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    layout->addWidget(shown);
    return row;
}

QFrame *rule(QWidget *parent)
{
    auto *line = new QFrame(parent);
    line->setFrameShape(QFrame::HLine);
    line->setStyleSheet(QStringLiteral("color: %1;").arg(AppColorStyle::line().name()));
    return line;
}

// Puts the name, " X ", the quantity and the unit in one plain text. A missing unit leaves the
// part after the quantity blank.
QString lineTitle(const ArNeedBillItemDTO &line)
{
    return line.getDisplayMaterialName() + QStringLiteral(" X ") + line.getDisplayQuantity() + QLatin1Char(' ')
           + line.unitName.value_or(QString());
}

// Empties the layout but leaves the layout itself for refilling. Stretches come out here too; they
// have no widget, so just their item is deleted.
void clearLayout(QVBoxLayout *layout)
{
    while (QLayoutItem *item = layout->takeAt(0)) {
        // Deletion has to wait for the event loop, because a rebuild can start inside the clicked
        // handler of one of these rows; deleting that row at once would destroy the sender while
        // its signal is still running.
        if (QWidget *widget = item->widget())
            widget->deleteLater();
        // takeAt hands over ownership of the item, and deleting the item does not delete the
        // widget it held, hence the two separate steps.
        delete item;
    }
}

// The scroll area takes ownership of the content, which is why the constructor can create its
// boxes without a parent.
QScrollArea *scroller(QWidget *content, QWidget *parent)
{
    auto *area = new QScrollArea(parent);
    // Makes the content follow the width of the area. With the horizontal bar switched off, long
    // titles have to wrap rather than scroll sideways.
    area->setWidgetResizable(true);
    area->setFrameShape(QFrame::NoFrame);
    area->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    area->setWidget(content);
    return area;
}

} // namespace arrefund_screen
} // namespace

using namespace arrefund_screen;

ArRefundLineRow::ArRefundLineRow(bool highlighted, QWidget *parent)
    : QAbstractButton(parent)
    , m_highlighted(highlighted)
{
    setCursor(Qt::PointingHandCursor);
}

// Draws the whole look of the button, as QAbstractButton paints nothing itself. The highlight
// comes first so that the separator stays visible on top of it; the labels are child widgets and
// are painted after both.
void ArRefundLineRow::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    if (m_highlighted)
        painter.fillRect(rect(), AppColorStyle::backgroundHighlight());
    QPen pen(AppColorStyle::line());
    pen.setWidthF(ScreenUnits::h(1.5));
    painter.setPen(pen);
    painter.drawLine(QPointF(0, height() - 1), QPointF(width(), height() - 1));
}

// Creates the fixed frame once: the invoice list, the button to take all lines, and the credit
// note with total, remark and confirm. The rows inside the two boxes come from refresh at the end,
// after both layouts and the total label exist.
ArRefundScreenWidget::ArRefundScreenWidget(std::shared_ptr<ArRefundController> controller, QWidget *parent)
    : QWidget(parent)
    , m_controller(std::move(controller))
{
    setObjectName(QStringLiteral("arRefundScreen"));
    QPointer<ArRefundScreenWidget> self(this);
    const bool mobile = ScreenUnits::instance()->isMobile();
    // Stacks the parts from top to bottom on mobile and sets them side by side elsewhere. Both
    // kinds are QBoxLayout, so the code below adds its parts in the same way for either.
    QBoxLayout *layout = mobile ? static_cast<QBoxLayout *>(new QVBoxLayout(this)) : new QHBoxLayout(this);
    layout->setContentsMargins(ScreenUnits::w(12), ScreenUnits::h(8), ScreenUnits::w(12), ScreenUnits::h(8));

    m_sourceBox = new QWidget;
    m_sourceLayout = new QVBoxLayout(m_sourceBox);
    m_sourceLayout->setContentsMargins(0, 0, 0, 0);
    m_sourceLayout->setSpacing(0);
    layout->addWidget(scroller(m_sourceBox, this), 1);

    AppButtonSettings all;
    all.icon = ArIcons::arrowCircle(36, AppColorStyle::primary(), mobile);
    all.width = 44;
    all.height = 44;
    all.radius = 22;
    all.backgroundColor = Qt::transparent;
    // The result shows up through the controller: this handler changes no rows, and the lists are
    // refilled when linesChanged arrives.
    all.onPressed = [self] {
        if (self)
            GuardedZone::start(self->m_controller->selectAllItems());
    };
    m_selectAll = new AppButton(Buttons::thirdly, all, this);
    m_selectAll->setObjectName(QStringLiteral("selectAll"));
    layout->addWidget(m_selectAll, 0, Qt::AlignCenter);

    auto *target = new QWidget(this);
    auto *targetColumn = new QVBoxLayout(target);
    targetColumn->setContentsMargins(0, 0, 0, 0);
    m_targetBox = new QWidget;
    m_targetLayout = new QVBoxLayout(m_targetBox);
    m_targetLayout->setContentsMargins(0, 0, 0, 0);
    m_targetLayout->setSpacing(0);
    targetColumn->addWidget(scroller(m_targetBox, target), 1);
    m_total = label(QString(), AppTextStyle::largeSemibold().withColor(AppColorStyle::highlight()), target);
    m_total->setObjectName(QStringLiteral("creditNoteTotal"));
    m_total->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    auto *totalRow = new QHBoxLayout;
    totalRow->addWidget(label(tr_("total"), AppTextStyle::largeSemibold().withColor(AppColorStyle::highlight()), target), 1);
    totalRow->addWidget(m_total);
    targetColumn->addLayout(totalRow);
    targetColumn->addWidget(rule(target));
    m_remark = new QPlainTextEdit(target);
    m_remark->setObjectName(QStringLiteral("remark"));
    m_remark->setPlaceholderText(tr_("remark"));
    // Room for two lines of text at the current font plus some padding; longer remarks scroll
    // inside the field.
    m_remark->setFixedHeight(QFontMetrics(m_remark->font()).lineSpacing() * 2 + ScreenUnits::h(16));
    // The remark goes one way, from the editor to the state, on each change. This screen does not
    // copy a remark set elsewhere back into the editor.
    connect(m_remark, &QPlainTextEdit::textChanged, this, [self] {
        if (self)
            self->m_controller->state.remark = self->m_remark->toPlainText();
    });
    targetColumn->addWidget(m_remark);
    AppButtonSettings confirm;
    confirm.text = tr_("confirm");
    confirm.width = 200;
    confirm.height = 48;
    const std::shared_ptr<InfrastructureOptions> options = ServiceLocator::find<InfrastructureOptions>();
    // The null check has to come first, as the permission is read through the pointer. If no
    // options are registered, the button is disabled just as it is for a user without the
    // permission.
    confirm.operateDisabled = !options || options->authSettings.notInPermission(QStringLiteral("Pos_Refund"));
    confirm.onPressed = [self] {
        if (self)
            GuardedZone::start(self->m_controller->pressConfirm());
    };
    m_confirm = new AppButton(Buttons::primary, confirm, target);
    m_confirm->setObjectName(QStringLiteral("confirm"));
    targetColumn->addWidget(m_confirm, 0, Qt::AlignRight);
    layout->addWidget(target, 1);

    // Passing this as the context ends the connection when the screen is destroyed, even though
    // the shared controller may live on.
    connect(m_controller.get(), &ArRefundController::linesChanged, this, [self] {
        if (self)
            self->refresh();
    });
    // The notifier is kept in a member because the subscription lasts as long as that object;
    // letting it go would stop the highlight from following the selection. The credit note side
    // shows no selection, so it is not refilled here.
    m_selectionNotifier = m_controller->state.selectedIndex.addNotifier([self] {
        if (self)
            self->fillSource();
    });
    // Neither the connection nor the notifier fires on being set up, so the first fill has to be
    // asked for.
    refresh();
}

void ArRefundScreenWidget::refresh()
{
    fillSource();
    fillTarget();
}

// Rebuilds the invoice side from nothing: heading, one row for each line, then the sums. It can
// run in the middle of a row click, through the selectedIndex notifier, so it must not delete the
// old rows directly; clearLayout defers that.
void ArRefundScreenWidget::fillSource()
{
    QPointer<ArRefundScreenWidget> self(this);
    clearLayout(m_sourceLayout);
    // The old rows are now waiting for deletion, so the list of pointers has to be emptied
    // together with the layout or it would be left dangling.
    m_sourceRows.clear();
    const ArNeedBillDTO &invoice = m_controller->sourceNeedBill;
    m_sourceLayout->addWidget(
        label(tr_("invoice") + QLatin1Char(' ') + m_controller->state.invoiceCode.value(), AppTextStyle::h2(), m_sourceBox));
    m_sourceLayout->addWidget(
        label(tr_("select_item_to_refund"), AppTextStyle::smallRegular().withColor(AppColorStyle::hint()), m_sourceBox));
    m_sourceLayout->addWidget(rule(m_sourceBox));
    // An invoice without items gives an empty list, and the panel then shows its heading and sums
    // with no rows between them.
    const QList<ArNeedBillItemDTO> lines = invoice.items.value_or(QList<ArNeedBillItemDTO>());
    // A row is highlighted when its index equals this value. With kNoSelection, 9999, an invoice
    // of three lines has no highlighted row.
    const int selected = m_controller->state.selectedIndex.value();
    for (int index = 0; index < lines.size(); ++index) {
        const ArNeedBillItemDTO &line = lines.at(index);
        auto *row = new ArRefundLineRow(index == selected, m_sourceBox);
        row->setObjectName(QStringLiteral("sourceLine%1").arg(index));
        auto *rowLayout = new QHBoxLayout(row);
        rowLayout->setContentsMargins(ScreenUnits::w(8), ScreenUnits::h(6), ScreenUnits::w(8), ScreenUnits::h(6));
        auto *texts = new QVBoxLayout;
        QLabel *title = label(line.getDisplayMaterialName() + QStringLiteral(" <span style=\"color:%1\"> X %2 %3</span>")
                                                                 .arg(AppColorStyle::highlight().name(),
                                                                      line.getDisplayQuantity().toHtmlEscaped(),
                                                                      line.unitName.value_or(QString()).toHtmlEscaped()),
                              plain(), row);
        // Rich text is needed for the span that gives quantity and unit their own colour within
        // the same wrapping label.
        title->setTextFormat(Qt::RichText);
        title->setWordWrap(true);
        texts->addWidget(title);
        // Two separate counts are shown: eRefundQuantity for earlier credit notes and
        // refundQuantity for the note being made. A count that is zero or missing gets no text, so
        // a line of 10 with 3 and 0 shows just the refunded text.
        const double refunded = JsonNumbers::orZero(line.eRefundQuantity);
        if (!consideredAsZero(refunded))
            texts->addWidget(label(tr_("refunded") + QStringLiteral(" X ") + NumberDisplay::toQuantityString(refunded),
                                   AppTextStyle::smallRegular().withColor(AppColorStyle::accentDanger()), row));
        const double chosen = JsonNumbers::orZero(line.refundQuantity);
        if (!consideredAsZero(chosen)) {
            QLabel *refund = label(tr_("refund") + QStringLiteral(" X ") + NumberDisplay::toQuantityString(chosen),
                                   AppTextStyle::smallRegular().withColor(AppColorStyle::primary()), row);
            refund->setObjectName(QStringLiteral("refundQuantity"));
            texts->addWidget(refund);
        }
        rowLayout->addLayout(texts, 1);
        QLabel *amount = label(moneyOrEmpty(line.fAmount), plain(), row);
        amount->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        rowLayout->addWidget(amount);
        // Captures the index by value, as the loop variable is gone by the time of the click. The
        // row is left out because the assignment below can already schedule it for deletion.
        connect(row, &QAbstractButton::clicked, this, [self, index] {
            if (!self)
                return;
            // Setting the index runs fillSource at once through the notifier, so the highlight
            // moves before selectItem starts. Clicking the selected row again leaves the value
            // unchanged and causes no rebuild, but selectItem still runs.
            self->m_controller->state.selectedIndex = index;
            GuardedZone::start(self->m_controller->selectItem(index));
        });
        m_sourceLayout->addWidget(row);
        m_sourceRows.append(row);
    }
    // The fallback name stays when there are no settings, or when the configured name is missing
    // or empty. The name is dereferenced only after the check has shown that it holds text.
    QString specialName = QStringLiteral("Special Charge");
    if (const auto &settings = configXService().accSettings) {
        if (!settings->paymentSpecialChargeName.value_or(QString()).isEmpty())
            specialName = *settings->paymentSpecialChargeName;
    }
    // Subtotal, surcharge and special charge stay blank when the invoice lacks them, whereas
    // discount and total below count a missing value as 0 and print it.
    m_sourceLayout->addWidget(valueRow(tr_("subtotal"), moneyOrEmpty(invoice.billAmount), true, m_sourceBox));
    m_sourceLayout->addWidget(valueRow(tr_("surcharge"), moneyOrEmpty(invoice.eSurcharge), false, m_sourceBox));
    m_sourceLayout->addWidget(valueRow(specialName, moneyOrEmpty(invoice.eSpecialCharge), false, m_sourceBox));
    m_sourceLayout->addWidget(valueRow(
        tr_("discount"), NumberDisplay::toMoneyString(JsonNumbers::orZero(invoice.orderDiscount)), false, m_sourceBox));
    m_sourceLayout->addWidget(valueRow(
        tr_("total"), NumberDisplay::toMoneyString(ArRefundRules::invoiceTotal(invoice)), true, m_sourceBox));
    // Takes up the spare height, so a short invoice keeps its rows at the top instead of spreading
    // them out.
    m_sourceLayout->addStretch(1);
}

// Rebuilds the credit note side from the controller's target bill. The box with the rows is
// refilled, while the total label, remark and confirm button stay outside it, so a remark being
// typed survives a rebuild.
void ArRefundScreenWidget::fillTarget()
{
    QPointer<ArRefundScreenWidget> self(this);
    clearLayout(m_targetLayout);
    m_targetRows.clear();
    m_targetLayout->addWidget(label(tr_("new_credit_note"), AppTextStyle::h2(), m_targetBox));
    m_targetLayout->addWidget(label(tr_("select_item_to_cancel_refund"),
                                    AppTextStyle::smallRegular().withColor(AppColorStyle::hint()), m_targetBox));
    m_targetLayout->addWidget(rule(m_targetBox));
    const QList<ArNeedBillItemDTO> lines = m_controller->targetNeedBill.items.value_or(QList<ArNeedBillItemDTO>());
    for (int index = 0; index < lines.size(); ++index) {
        const ArNeedBillItemDTO &line = lines.at(index);
        auto *row = new ArRefundLineRow(false, m_targetBox);
        row->setObjectName(QStringLiteral("targetLine%1").arg(index));
        auto *rowLayout = new QHBoxLayout(row);
        rowLayout->setContentsMargins(ScreenUnits::w(8), ScreenUnits::h(6), ScreenUnits::w(8), ScreenUnits::h(6));
        QLabel *title = label(lineTitle(line), plain(), row);
        title->setWordWrap(true);
        rowLayout->addWidget(title, 1);
        QLabel *amount = label(moneyOrEmpty(line.fAmount), plain(), row);
        amount->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        rowLayout->addWidget(amount);
        // The index is the position in the target list at the time of this fill. Once the list
        // changes, the rows have to be rebuilt through linesChanged, or a click would remove a
        // different line.
        connect(row, &QAbstractButton::clicked, this, [self, index] {
            if (self)
                self->m_controller->removeItem(index);
        });
        m_targetLayout->addWidget(row);
        m_targetRows.append(row);
    }
    m_targetLayout->addStretch(1);
    // The total is read here and not watched, so the controller has to update totalAmount before
    // it emits linesChanged; otherwise the label shows the previous sum until the next refresh.
    m_total->setText(DoubleDisplay::toMoneyString(m_controller->state.totalAmount.value()));
}
