/*
 * Builds and drives the dialog that sets a credit note against ticked open invoices. The widget
 * decides no amounts itself: a click on a row goes to the source's toggle, and refresh() then
 * reads the debits, the ticks and the credited total back and binds them to the row widgets. A
 * reload and the offset itself come back through refresh() too. Button presses start coroutines,
 * and those that touch the widget after an await hold a QPointer, since the dialog may be gone by
 * then. The source is held by reference and has to outlive the dialog.
 */
#include "ar_refund_after_credit_widget.h"

#include "core/main_window.h"
#include "core/screen_units.h"
#include "core/theme/app_styles.h"
#include "global_widgets/buttons/app_button.h"
#include "global_widgets/dialog/app_dialog.h"
#include "global_widgets/loading/app_loading.h"
#include "global_widgets/pull_to_refresh/pull_to_refresh.h"
#include "core/responsive.h"
#include "modules/sale/home/more/credit_note_offset.h"
#include "core/guarded_zone.h"
#include "utils/number_extensions.h"
#include "utils/text_tables.h"
#include "utils/time/time_text.h"

#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>
#include <QScroller>
#include <QVBoxLayout>

namespace {
namespace ar_refund_after_credit_widget {

QString tr_(const char *key)
{
    return Texts::lookup(QString::fromLatin1(key));
}

QString moneyText(double value)
{
    return NumberDisplay::toMoneyString(value);
}

// Absent or empty text gives an empty string, and text that does not parse is shown as it came.
// The day is the local one: 23:30 UTC seen from UTC+10 shows the following day.
QString localDate(const std::optional<QString> &text)
{
    if (!text || text->isEmpty())
        return QString();
    const std::optional<QDateTime> instant = TimeText::tryParse(*text, TimeText::Zoneless::Local);
    return instant ? instant->toLocalTime().date().toString(QStringLiteral("yyyy-MM-dd")) : *text;
}

// Draws an envelope for mail, otherwise three dots joined by two lines, on a 48 by 48 grid that
// the coordinates below assume.
QIcon glyph(bool mail)
{
    QPixmap picture(48, 48);
    // A new pixmap's pixels are undefined until filled, so this comes before the painter.
    picture.fill(Qt::transparent);
    QPainter p(&picture);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(AppColorStyle::primary(), 3.5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    if (mail) {
        p.drawRoundedRect(QRectF(6, 12, 36, 26), 3, 3);
        p.drawPolyline(QList<QPointF>{{7, 14}, {24, 27}, {41, 14}});
    } else {
        // The brush is set in this branch alone: the dots come out solid while the envelope stays
        // an outline.
        p.setBrush(AppColorStyle::primary());
        p.drawLine(QPointF(14, 24), QPointF(34, 13));
        p.drawLine(QPointF(14, 24), QPointF(34, 35));
        for (const QPointF &c : {QPointF(13, 24), QPointF(35, 12), QPointF(35, 36)})
            p.drawEllipse(c, 5, 5);
    }
    return QIcon(picture);
}

// Wraps by default; a caller that needs a single line switches that off afterwards.
QLabel *textLabel(const QString &text, const TextStyle &style, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setFont(style.font());
    label->setWordWrap(true);
    return label;
}

} // namespace ar_refund_after_credit_widget
} // namespace

using namespace ar_refund_after_credit_widget;

DebitRowWidget::DebitRowWidget(QWidget *parent)
    : QAbstractButton(parent)
{
    setObjectName(QStringLiteral("debitRow"));
    setCursor(Qt::PointingHandCursor);
    // A button would not shrink below its hint: the row takes the list's width.
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setMinimumHeight(56);
}

// Copies what the row shows, so it keeps no link to the source. The tick is not the button's
// checked state: a click changes nothing here until the next bind brings the new value.
void DebitRowWidget::bind(QString saleCode, QString billCode, double owed, double taken, bool ticked)
{
    m_saleCode = std::move(saleCode);
    m_billCode = std::move(billCode);
    m_owed = owed;
    m_taken = taken;
    m_ticked = ticked;
    setText(m_billCode);
    // setText() returns early when the text is unchanged, so a new tick or amount on the same bill
    // needs its own repaint.
    update();
}

// With the fixed vertical policy this 56 is the row's height; the width is merely a preference,
// since the row expands.
QSize DebitRowWidget::sizeHint() const
{
    return {320, 56};
}

QSize DebitRowWidget::minimumSizeHint() const
{
    return {160, 56};
}

// Lays the row out from its width: tick box, codes, then amounts flush right. At 400 by 56 the
// tick box spans 10 to 32, the codes start at 44 and get 180, and the amounts get 168 and end at
// 390.
void DebitRowWidget::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF box = QRectF(rect()).adjusted(0, 1, 0, -1);
    if (m_ticked) {
        p.setPen(Qt::NoPen);
        p.setBrush(AppColorStyle::backgroundHighlight());
        p.drawRoundedRect(box, 6, 6);
    }
    // The tick box.
    const QRectF tick(box.left() + 10, box.center().y() - 11, 22, 22);
    p.setPen(QPen(m_ticked ? AppColorStyle::primary() : AppColorStyle::hint(), 2));
    p.setBrush(m_ticked ? AppColorStyle::primary() : QColor(Qt::transparent));
    p.drawRoundedRect(tick, 4, 4);
    if (m_ticked) {
        p.setPen(QPen(Qt::white, 2.5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.drawPolyline(QList<QPointF>{{tick.left() + 5, tick.center().y()},
                                      {tick.left() + 9.5, tick.bottom() - 6},
                                      {tick.right() - 5, tick.top() + 6}});
    }
    const qreal left = tick.right() + 12;
    // The amounts take 42% of the width, capped at 200 from about 477 upwards. At the minimum
    // width of 160 they take 67 and the codes still keep about 41.
    const qreal amountsWidth = std::min<qreal>(box.width() * 0.42, 200);
    const QRectF codes(left, box.top() + 4, box.right() - amountsWidth - left - 8, box.height() - 8);
    const QFont normal = AppTextStyle::normalRegular().font();
    const QFont small = AppTextStyle::smallRegular().font();
    p.setPen(AppColorStyle::onBackground());
    p.setFont(normal);
    const QFontMetricsF normalMetrics(normal);
    // The sale code sits at the bottom of the upper half and the bill code at the top of the lower
    // one, so the two lines meet at the middle whatever the font heights. Codes too long for their
    // column end in an ellipsis.
    p.drawText(QRectF(codes.left(), codes.top(), codes.width(), codes.height() / 2), Qt::AlignLeft | Qt::AlignBottom,
               normalMetrics.elidedText(m_saleCode, Qt::ElideRight, codes.width()));
    p.setFont(small);
    p.setPen(AppColorStyle::primary());
    p.drawText(QRectF(codes.left(), codes.center().y(), codes.width(), codes.height() / 2), Qt::AlignLeft | Qt::AlignTop,
               QFontMetricsF(small).elidedText(m_billCode, Qt::ElideRight, codes.width()));
    const QRectF amounts(box.right() - amountsWidth - 10, box.top() + 4, amountsWidth, box.height() - 8);
    p.setFont(normal);
    p.setPen(AppColorStyle::onBackground());
    p.drawText(QRectF(amounts.left(), amounts.top(), amounts.width(), amounts.height() / 2),
               Qt::AlignRight | Qt::AlignBottom, moneyText(m_owed));
    // An invoice the credit takes nothing from shows what is owed and leaves the lower half empty.
    if (m_taken > 0) {
        p.setPen(AppColorStyle::primary());
        p.drawText(QRectF(amounts.left(), amounts.center().y(), amounts.width(), amounts.height() / 2),
                   Qt::AlignRight | Qt::AlignTop, moneyText(m_taken));
    }
}

// The order matters: m_mobile is set before the build methods that read it, and refresh() comes
// last because it needs the row box and the credited label they create.
ArRefundAfterCreditWidget::ArRefundAfterCreditWidget(ArRefundAfterCreditSource &source, ArNeedBillDTO creditNote,
                                                     QString email, Actions actions, QWidget *parent)
    : QWidget(parent)
    , m_source(source)
    , m_creditNote(std::move(creditNote))
    , m_email(std::move(email))
    , m_actions(std::move(actions))
{
    setObjectName(QStringLiteral("arRefundAfterCredit"));
    // Without a main window a size of 1194 by 834 stands in, here and in fitWidth(), so the dialog
    // can still be built.
    m_mobile = Responsive::isMobile(MainWindow::primary() ? MainWindow::primary()->size() : QSize(1194, 834));
    const bool mobile = m_mobile;
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(mobile ? 8 : 16, 12, mobile ? 8 : 16, 12);
    column->setSpacing(mobile ? 8 : 12);
    column->addWidget(buildHeader());
    // The cast gives both branches one type, so the code below can treat either layout as a
    // QBoxLayout.
    auto *panes = mobile ? static_cast<QBoxLayout *>(new QVBoxLayout) : new QHBoxLayout;
    panes->setSpacing(12);
    // Side by side, the note and the debits share the width 2 to 3. Stacked, a stretch of 0 lets
    // each pane's own size hint and policy decide its height.
    panes->addWidget(buildNotePane(), mobile ? 0 : 2);
    panes->addWidget(buildDebitPane(), mobile ? 0 : 3);
    column->addLayout(panes);
    column->addWidget(buildFooter());
    fitWidth();
    refresh();
}

// Off a phone the dialog takes two thirds of the window in whole pixels: 1194 * 2 / 3 = 796.
void ArRefundAfterCreditWidget::fitWidth()
{
    const QSize window = MainWindow::primary() ? MainWindow::primary()->size() : QSize(1194, 834);
    const bool mobile = Responsive::isMobile(window);
    // The dialog's frame keeps 40 clear of each window edge.
    setFixedWidth(mobile ? window.width() - 80 : window.width() * 2 / 3);
}

void ArRefundAfterCreditWidget::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
}

// Returns one widget for the dialog's column in both layouts: the title row itself, or on a phone
// a wrapper with the title row above the unpaid invoices button.
QWidget *ArRefundAfterCreditWidget::buildHeader()
{
    auto *header = new QWidget(this);
    auto *row = new QHBoxLayout(header);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(8);
    row->addWidget(textLabel(tr_("credit_note"), AppTextStyle::h2(), header), 1);
    auto iconButton = [this, header](const char *name, bool mail, std::function<void()> press) {
        AppButtonSettings settings;
        settings.icon = glyph(mail);
        settings.width = 44;
        settings.height = 44;
        settings.radius = 8;
        settings.onPressed = std::move(press);
        auto *button = new AppButton(Buttons::secondary, settings, header);
        button->setObjectName(QString::fromLatin1(name));
        Q_UNUSED(this);
        return button;
    };
    // Turns null when the dialog is destroyed, so a handler that outlives it does nothing. The
    // actions are tested as well, because calling an empty std::function throws.
    QPointer<ArRefundAfterCreditWidget> self = this;
    row->addWidget(iconButton("offsetEmail", true, [self] {
        if (self && self->m_actions.sendEmail)
            GuardedZone::start(self->m_actions.sendEmail(self->m_email));
    }));
    row->addWidget(iconButton("offsetShare", false, [self] {
        if (self && self->m_actions.share)
            GuardedZone::start(self->m_actions.share(false));
    }));
    AppButtonSettings unpaid;
    unpaid.text = tr_("show_customer_unpaid_invoices");
    unpaid.radius = 8;
    unpaid.height = 44;
    unpaid.padding = QMargins(12, 0, 12, 0);
    // No test of the action here: openClosePage() returns at once when it is not set.
    unpaid.onPressed = [self] {
        if (self)
            GuardedZone::start(self->openClosePage());
    };
    auto *button = new AppButton(Buttons::action, unpaid, header);
    button->setObjectName(QStringLiteral("offsetUnpaidInvoices"));
    if (!m_mobile) {
        row->addWidget(button);
        return header;
    }
    // A phone has no room beside the title: the button gets its own row.
    auto *column = new QVBoxLayout;
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    // The title row and the button were made for the wide layout; both move under this wrapper,
    // which then owns them.
    auto *outer = new QWidget(this);
    outer->setLayout(column);
    header->setParent(outer);
    column->addWidget(header);
    button->setParent(outer);
    column->addWidget(button);
    return outer;
}

// The note's own figures are written once, here. The credited amount is the one value that changes
// later, so its label is kept for refresh().
QWidget *ArRefundAfterCreditWidget::buildNotePane()
{
    auto *pane = new QFrame(this);
    // The style sheet selects by this name. A rule without a selector would reach the labels
    // inside as well and give each a border.
    pane->setObjectName(QStringLiteral("offsetNotePane"));
    const QColor border = AppColorStyle::line();
    // rgba(): a style sheet's colour name would drop the line's alpha.
    pane->setStyleSheet(QStringLiteral("#offsetNotePane { border: 1px solid rgba(%1, %2, %3, %4); border-radius: 8px; }")
                            .arg(border.red())
                            .arg(border.green())
                            .arg(border.blue())
                            .arg(border.alpha()));
    auto *grid = new QVBoxLayout(pane);
    grid->setContentsMargins(12, 12, 12, 12);
    grid->setSpacing(8);
    // Adds one row of label and value; valueOut, when given, receives the value's label so that it
    // can be changed later.
    auto line = [pane, grid](const QString &label, const QString &value, bool large, QLabel **valueOut = nullptr) {
        auto *row = new QHBoxLayout;
        const TextStyle &style = large ? AppTextStyle::largeSemibold() : AppTextStyle::normalRegular();
        auto *name = textLabel(label, AppTextStyle::normalRegular(), pane);
        auto *shown = textLabel(value, style, pane);
        shown->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        // A label keeps to one line; the value takes the rest and wraps.
        name->setWordWrap(false);
        row->addWidget(name);
        row->addWidget(shown, 1);
        grid->addLayout(row);
        if (valueOut)
            *valueOut = shown;
    };
    auto *number = textLabel(QStringLiteral("# ") + m_creditNote.needBillCode.value_or(QString()),
                             AppTextStyle::largeMedium(), pane);
    number->setObjectName(QStringLiteral("offsetNoteNumber"));
    grid->addWidget(number);
    line(tr_("invoice_date"), localDate(m_creditNote.makeTime), false);
    line(tr_("customer"), m_creditNote.cusName.value_or(QString()), false);
    line(tr_("total"), moneyText(JsonNumbers::orZero(m_creditNote.billAmount)), true);
    // Stays empty until the constructor's closing refresh() fills it.
    line(tr_("credited"), QString(), true, &m_credited);
    m_credited->setObjectName(QStringLiteral("offsetCredited"));
    line(tr_("total_includes_gst"), moneyText(JsonNumbers::orZero(m_creditNote.totalGSTAmount)), false);
    // Takes up the spare height, so the lines stay together at the top beside a taller debit list.
    grid->addStretch(1);
    return pane;
}

// Builds the empty list; refresh() puts the rows into m_rowLayout.
QWidget *ArRefundAfterCreditWidget::buildDebitPane()
{
    auto *pane = new QWidget(this);
    auto *column = new QVBoxLayout(pane);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(6);
    column->addWidget(textLabel(tr_("outstanding_debits"), AppTextStyle::largeMedium(), pane));
    m_list = new QScrollArea(pane);
    m_list->setObjectName(QStringLiteral("offsetDebits"));
    if (m_mobile) {
        // A phone gives the list what the note's card and the stacked prints
        // leave, but always more than one row, so that it shows it scrolls.
        m_list->setMinimumHeight(96);
        m_list->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    } else {
        // Five rows take 5 * 56 + 4 * 2 = 288 and fit; a sixth brings it to 346 and the list
        // scrolls.
        m_list->setFixedHeight(300);
    }
    // Lets the row box follow the viewport's width; otherwise it would keep its own size and the
    // rows would not fill the list.
    m_list->setWidgetResizable(true);
    m_list->setFrameShape(QFrame::NoFrame);
    // The rows take the list's width; they never scroll sideways.
    m_list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_rowBox = new QWidget(m_list);
    m_rowLayout = new QVBoxLayout(m_rowBox);
    m_rowLayout->setContentsMargins(0, 0, 0, 0);
    m_rowLayout->setSpacing(2);
    // Keeps a short list at the top. refresh() inserts rows by index, which places them before
    // this stretch.
    m_rowLayout->addStretch(1);
    // The row box has its layout by now, as QScrollArea requires of a widget it is given.
    m_list->setWidget(m_rowBox);
    // Scrolls by touch and by mouse drag.
    QScroller::grabGesture(m_list->viewport(), QScroller::LeftMouseButtonGesture);
    QPointer<ArRefundAfterCreditWidget> self = this;
    // The callback has to return a task in either case, so a destroyed dialog gets one that
    // finishes at once. That inner coroutine captures nothing, so it does not depend on its
    // temporary lambda.
    m_pull = new PullToRefresh(m_list, [self]() -> QCoro::Task<> {
        return self ? self->reload() : []() -> QCoro::Task<> { co_return; }();
    });
    column->addWidget(m_list);
    return pane;
}

// Makes the four buttons once as children of the footer, then places them in one row or, on a
// phone, in a grid.
QWidget *ArRefundAfterCreditWidget::buildFooter()
{
    auto *footer = new QWidget(this);
    auto *row = new QHBoxLayout(footer);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(8);
    QPointer<ArRefundAfterCreditWidget> self = this;
    auto button = [footer](Buttons kind, const char *key, const char *name, std::function<void()> press) {
        AppButtonSettings settings;
        settings.text = tr_(key);
        settings.radius = 8;
        settings.height = 48;
        settings.padding = QMargins(12, 0, 12, 0);
        settings.onPressed = std::move(press);
        auto *made = new AppButton(kind, settings, footer);
        made->setObjectName(QString::fromLatin1(name));
        made->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        return made;
    };
    // Makes a press handler for one print type. The empty optional names no particular ticket
    // printer to the callback.
    auto print = [self](PrintContentTypes type) {
        return [self, type] {
            if (self && self->m_actions.printBuz)
                GuardedZone::start(self->m_actions.printBuz(type, std::nullopt));
        };
    };
    AppButton *a4 = button(Buttons::secondary, "print_invoice_a4", "offsetPrintA4", print(PrintContentTypes::printA4));
    AppButton *receipt =
        button(Buttons::secondary, "print_invoice_receipt", "offsetPrintReceipt", print(PrintContentTypes::printTicket));
    m_ok = button(Buttons::primary, "ok", "offsetOk", [self] {
        if (self)
            GuardedZone::start(self->confirmOffset());
    });
    m_close = button(Buttons::secondary, "close", "offsetClose", [self] {
        if (self)
            GuardedZone::start(self->closeDialog());
    });
    if (!m_mobile) {
        for (AppButton *each : {a4, receipt, m_ok, m_close})
            row->addWidget(each);
        return footer;
    }
    // On a phone each print takes the whole width, since their texts do not
    // fit side by side; ok and close share the last row.
    delete row;
    // The row had to be deleted first, since Qt refuses a second layout on a widget. The buttons
    // belong to the footer and not to the row, so they survive it.
    auto *grid = new QGridLayout(footer);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setSpacing(8);
    // Each print spans both columns; ok and close below take one column each.
    grid->addWidget(a4, 0, 0, 1, 2);
    grid->addWidget(receipt, 1, 0, 1, 2);
    grid->addWidget(m_ok, 2, 0);
    grid->addWidget(m_close, 2, 1);
    return footer;
}

// Matches the number of row widgets to the debits, then binds them all again. Existing widgets are
// reused, so calling it repeatedly is fine and an empty source leaves an empty list.
void ArRefundAfterCreditWidget::refresh()
{
    const QList<ArCloseItemDTO> debits = m_source.debitRows();
    const QList<int> ticked = m_source.tickedRows();
    // Rows go from the end, so those that stay keep the index their click handler captured.
    // Deleting a widget also takes it out of its layout.
    while (m_rows.size() > debits.size())
        delete m_rows.takeLast();
    while (m_rows.size() < debits.size()) {
        auto *row = new DebitRowWidget(m_rowBox);
        // Read before the append, so it is the new row's own position: going from 3 rows to 5
        // debits creates indexes 3 and 4.
        const int index = int(m_rows.size());
        // The index is captured by value and names a position in the source's list, not a
        // particular invoice. Whatever invoice is bound there at the time of the click is toggled.
        connect(row, &QAbstractButton::clicked, this, [this, index] {
            m_source.toggle(index);
            refresh();
        });
        m_rowLayout->insertWidget(index, row);
        m_rows.append(row);
    }
    // Binds each row and not just the clicked one, because the source sets the amounts and a
    // toggle may change those of other rows. Missing codes show as empty text.
    for (int i = 0; i < debits.size(); ++i) {
        const ArCloseItemDTO &debit = debits.at(i);
        m_rows[i]->bind(debit.coreMainCode.value_or(QString()), debit.needBillCode.value_or(QString()),
                        JsonNumbers::orZero(debit.needBalance), JsonNumbers::orZero(debit.payAmount),
                        ticked.contains(i));
    }
    m_credited->setText(moneyText(m_source.creditedTotal()));
}

// The dialog can be closed while the source loads, so the rows are redrawn only if it still
// exists.
QCoro::Task<> ArRefundAfterCreditWidget::reload()
{
    QPointer<ArRefundAfterCreditWidget> self = this;
    co_await m_source.reload();
    if (self)
        self->refresh();
}

QCoro::Task<> ArRefundAfterCreditWidget::closeDialog()
{
    QPointer<ArRefundAfterCreditWidget> self(this);
    // Without a question nothing suspends and the widget is still there; after one, it may not be.
    // No answer counts as a no and leaves the dialog open.
    if (m_source.asksBeforeClose()) {
        const std::optional<bool> yes = co_await AppDialog::showConfirmDialog(tr_("determine_to_close_credit_note"));
        if (!self || !yes || !*yes)
            co_return;
    }
    DialogHandle::of(self).close();
}

// Does nothing, without a message, while an offset is running or when no row is ticked.
QCoro::Task<> ArRefundAfterCreditWidget::confirmOffset()
{
    if (m_busy || !m_source.hasTickedRows())
        co_return;
    QPointer<ArRefundAfterCreditWidget> self = this;
    const std::optional<bool> yes = co_await AppDialog::showConfirmDialog(tr_("determine_to_pay_offset"));
    if (!self || !yes || !*yes)
        co_return;
    // Raised after the yes, so a declined question leaves no flag to reset.
    m_busy = true;
    AppLoading::show();
    const QString failure = co_await m_source.offset();
    // Comes before the check on self: the loading overlay has to go even when the dialog was
    // destroyed during the offset.
    AppLoading::dismiss();
    if (!self)
        co_return;
    m_busy = false;
    // Runs after a failure too, so the rows show what the source holds now. The message comes
    // last, when nothing more touches the widget.
    refresh();
    if (!failure.isEmpty())
        co_await AppDialog::showMessageDialog(failure);
}

// Hands over a copy of the note, since the action takes it by value. No QPointer is needed, as no
// member is used after the await; an empty text means success and shows nothing.
QCoro::Task<> ArRefundAfterCreditWidget::openClosePage()
{
    if (!m_actions.toNeedClosePage)
        co_return;
    const QString failure = co_await m_actions.toNeedClosePage(m_creditNote);
    if (!failure.isEmpty())
        co_await AppDialog::showMessageDialog(failure);
}

// The source is taken by reference and not copied into the coroutine, so the caller keeps it alive
// until this task completes. The other arguments are moved into the dialog, and the result it
// closes with is discarded.
QCoro::Task<> ArRefundAfterCreditWidget::show(ArRefundAfterCreditSource &source, ArNeedBillDTO creditNote,
                                              QString email, Actions actions)
{
    (void)co_await AppDialog::show(
        new ArRefundAfterCreditWidget(source, std::move(creditNote), std::move(email), std::move(actions)));
}
