/*
 * Builds the cash in and out dialog and connects it to its own CashfloatController. The direction
 * buttons only set m_cashOut, and a notifier redraws them and the sign; in the same way the
 * controller's stored property drives lock(). "ok" passes the typed texts to submit() and closes
 * the dialog when that says so. The calculator and the log open further dialogs, and after each
 * wait the code checks that the form still exists. Phone and desktop share the widgets but arrange
 * them differently.
 */
#include "cash_float_form.h"

#include "core/guarded_zone.h"
#include "core/screen_units.h"
#include "core/theme/app_styles.h"
#include "global_widgets/buttons/app_button.h"
#include "global_widgets/dialog/app_dialog.h"
#include "global_widgets/form/app_dialog_form.h"
#include "global_widgets/input/app_input_field.h"
#include "modules/sale/cashfloat/cash_drawer.h"
#include "modules/sale/cashfloat/cashfloat_controller.h"
#include "modules/sale/cashfloat/widgets/cash_float_history.h"
#include "modules/sale/cashfloat/widgets/cash_input_form.h"
#include "modules/sale/home/dialogs/dialog_chrome.h"
#include "utils/number_extensions.h"
#include "utils/text_tables.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

namespace {
namespace cash_float_form {

// A keyboard: the calculator button's face.
QIcon keyboardGlyph()
{
    // Everything is drawn in a 48 by 48 square that starts transparent, so the button's own fill
    // shows between the keys.
    QPixmap picture(48, 48);
    picture.fill(Qt::transparent);
    QPainter p(&picture);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(AppColorStyle::primary(), 3, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.drawRoundedRect(QRectF(4, 11, 40, 26), 4, 4);
    p.setPen(Qt::NoPen);
    p.setBrush(AppColorStyle::primary());
    // Two rows of five keys. The last one starts at 9 + 4 × 6.6 = 35.4 and ends at 39.4, inside
    // the frame's right edge at 44.
    for (int row = 0; row < 2; ++row)
        for (int key = 0; key < 5; ++key)
            p.drawRect(QRectF(9 + key * 6.6, 16 + row * 6, 4, 3.5));
    p.drawRect(QRectF(15, 29, 18, 3.5));
    return QIcon(picture);
}

// The one height for the form's buttons: 44 on a phone, 48 in scaled units elsewhere. The
// calculator button uses it as its width too.
qreal buttonHeight()
{
    return SalesDialogChrome::mobile() ? 44 : ScreenUnits::h(48);
}

} // namespace cash_float_form
} // namespace

using namespace cash_float_form;

// The controller comes first, since the header already takes its dialogs. As a child of the form
// it is deleted together with it.
CashFloatForm::CashFloatForm(std::shared_ptr<SalesDialogs> dialogs, QWidget *parent)
    : QWidget(parent)
    , m_controller(new CashfloatController(std::move(dialogs), this))
{
    setObjectName(QStringLiteral("CashFloatForm"));
    const bool mobile = SalesDialogChrome::mobile();
    QWidget *header = buildHeader();
    QWidget *body = buildBody();
    QWidget *footer = buildFooter();
    AppDialogFormSettings size;
    const QSize window = ScreenUnits::instance()->windowSize();
    size.width = mobile ? SalesDialogChrome::phoneWidth() : ScreenUnits::w(640);
    // The window limits the height: a phone window 450 high gives 370 instead of 400. On a desktop
    // 40 is kept free.
    size.height = mobile ? qMin(400, window.height() - 80) : qMin(ScreenUnits::h(400), window.height() - 40.0);
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(new AppDialogForm(header, body, footer, size, this));
    // Registered after buildBody(), because showDirection() uses the buttons and the sign made
    // there. The returned notifier has to be kept in a member: the subscription ends when it is
    // destroyed.
    m_directionShown = m_cashOut.addNotifier([this] { showDirection(); });
    // A notifier reports changes only, so the starting direction is drawn by hand. lock() needs no
    // such call, as stored starts out false.
    showDirection();
    m_lockShown = m_controller->stored.addNotifier([this] { lock(m_controller->stored.value()); });
}

QWidget *CashFloatForm::buildHeader()
{
    auto *header = new QWidget;
    auto *row = new QHBoxLayout(header);
    row->setContentsMargins(0, 0, 0, 0);
    // The title's stretch of 1 takes the spare width and pushes the drawer button to the right
    // end.
    row->addWidget(SalesDialogChrome::title(Texts::lookup("cash_float")), 1);
    auto *drawer = new AppButton(Buttons::secondary,
                                 {.text = Texts::lookup("open_drawer"), .padding = QMargins(16, 0, 16, 0),
                                  .height = buttonHeight()},
                                 header);
    drawer->setObjectName(QStringLiteral("open_drawer"));
    CashDrawer::bindButton(drawer, m_controller->sharedDialogs());
    row->addWidget(drawer);
    return header;
}

QWidget *CashFloatForm::buildBody()
{
    const bool mobile = SalesDialogChrome::mobile();
    auto *body = new QWidget;
    auto *column = new QVBoxLayout(body);
    column->setContentsMargins(0, mobile ? 4 : qRound(ScreenUnits::h(8)), 0, 0);
    column->setSpacing(mobile ? 10 : qRound(ScreenUnits::h(14)));
    const qreal height = buttonHeight();
    const qreal directionWidth = mobile ? 120 : ScreenUnits::w(120);
    // Makes one direction button; the key gives both its label and its object name. The press
    // handler copies this and out, since it runs long after the builder's locals are gone.
    const auto direction = [&](const char *key, bool out) {
        auto *button = new AppButton(Buttons::secondary,
                                     {.onPressed = [this, out] { m_cashOut = out; },
                                      .text = Texts::lookup(key),
                                      .width = directionWidth,
                                      .height = height},
                                     body);
        button->setObjectName(QString::fromLatin1(key));
        return button;
    };
    m_in = direction("cash_float_in", false);
    m_out = direction("cash_float_out", true);

    m_sign = new QLabel(body);
    m_sign->setObjectName(QStringLiteral("sign"));
    AppTextStyle::largeSemibold().applyTo(m_sign);
    // The fixed width keeps the amount field in place when the sign comes and goes.
    m_sign->setFixedWidth(mobile ? 12 : qRound(ScreenUnits::w(14)));
    m_sign->setAlignment(Qt::AlignCenter);
    GenericTextfieldSettings amountSettings;
    // Enter in the amount moves on to the notes. m_notes is created further down, which is early
    // enough because it is read only when the handler runs.
    amountSettings.onSubmitted = [this](const QString &) { m_notes->edit()->setFocus(Qt::OtherFocusReason); };
    m_amount = new AppInputField(InputFields::number, amountSettings, body);
    m_amount->setObjectName(QStringLiteral("amount"));
    // Money: two decimals at most, no sign (the direction gives it).
    m_amount->edit()->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]{0,9}([.][0-9]{0,2})?")), this));
    // Takes the first character of a formatted zero, so "$0.00" would give "$". It relies on the
    // symbol standing in front and being one character long.
    m_currency = new QLabel(NumberDisplay::toMoneyString(0.0).left(1), body);
    m_currency->setObjectName(QStringLiteral("currency"));
    AppTextStyle::largeMedium().applyTo(m_currency);
    m_calculator = new AppButton(Buttons::action,
                                 {.onPressed = [this] { GuardedZone::start(openCalculator()); },
                                  .icon = keyboardGlyph(),
                                  .width = height,
                                  .height = height},
                                 body);
    m_calculator->setObjectName(QStringLiteral("calculator"));
    // The icon fills 70 percent of the button: 44 on a phone gives 30.8, rounded to 31.
    m_calculator->setIconSize(QSize(qRound(height * 0.7), qRound(height * 0.7)));

    auto *directions = new QHBoxLayout;
    directions->setSpacing(mobile ? 8 : qRound(ScreenUnits::w(10)));
    directions->addWidget(m_in);
    directions->addWidget(m_out);
    // On a desktop this is the same layout as directions, so everything lands in one row; a phone
    // gets a second row for the amount.
    auto *amountRow = mobile ? new QHBoxLayout : directions;
    amountRow->setSpacing(mobile ? 8 : qRound(ScreenUnits::w(10)));
    amountRow->addWidget(m_sign);
    amountRow->addWidget(m_amount, 1);
    amountRow->addWidget(m_currency);
    amountRow->addWidget(m_calculator);
    if (mobile)
        directions->addStretch();
    column->addLayout(directions);
    // Only the phone's separate row is added here. On a desktop amountRow is already in the column
    // as directions.
    if (mobile)
        column->addLayout(amountRow);

    auto *notesLabel = new QLabel(Texts::lookup("notes"), body);
    AppTextStyle::normalMedium().applyTo(notesLabel);
    column->addWidget(notesLabel);
    m_notes = new AppInputField(InputFields::text, {}, body);
    m_notes->setObjectName(QStringLiteral("notes"));
    column->addWidget(m_notes);
    // Spare height collects below the notes and keeps the inputs at the top.
    column->addStretch();
    return body;
}

QWidget *CashFloatForm::buildFooter()
{
    QWidget *row = SalesDialogChrome::cancelOkRow(this, [this] { GuardedZone::start(ok()); });
    const bool mobile = SalesDialogChrome::mobile();
    auto *logButton = new AppButton(Buttons::secondary,
                                    {.onPressed = [this] { GuardedZone::start(log()); },
                                     .text = Texts::lookup("log"),
                                     .width = mobile ? 120 : ScreenUnits::w(120),
                                     .height = buttonHeight()},
                                    row);
    logButton->setObjectName(QStringLiteral("log"));
    if (!mobile) {
        // Puts "log" at the left end. The cast is unchecked, so it holds only while cancelOkRow()
        // lays its row out with a QHBoxLayout.
        static_cast<QHBoxLayout *>(row->layout())->insertWidget(0, logButton);
        return row;
    }
    // A phone has room for two of the three buttons in a row: "log" goes above.
    auto *footer = new QWidget;
    auto *column = new QVBoxLayout(footer);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    // The button was created as a child of the row and moves to the footer that now lays it out.
    logButton->setParent(footer);
    column->addWidget(logButton, 0, Qt::AlignLeft);
    column->addWidget(row);
    return footer;
}

void CashFloatForm::showDirection()
{
    const bool out = m_cashOut.value();
    const QColor chosen = AppColorStyle::accentSpecial();
    const TextStyle label = AppTextStyle::normalMedium();
    for (AppButton *button : {m_in, m_out}) {
        // True for exactly one of the two: with out set it is m_out, and without it m_in, where
        // both sides of the comparison are false.
        const bool isChosen = (button == m_out) == out;
        button->setBackgroundColor(isChosen ? chosen : QColor());
        button->setTextStyle(isChosen ? label.withColor(Qt::white) : label);
    }
    // Only cash out shows a sign. The amount text itself stays unsigned, and submit() gets the
    // direction separately.
    m_sign->setText(out ? QStringLiteral("-") : QString());
}

void CashFloatForm::lock(bool locked)
{
    // The stored entry is what its ticket prints: it is not edited any more.
    // The chosen direction keeps its fill, so the locked entry still reads as in or out.
    const AppButton *chosen = m_cashOut.value() ? m_out : m_in;
    // All three buttons stop reacting, but the grey look skips the chosen one: a locked cash out
    // greys m_in and the calculator, not m_out.
    for (AppButton *button : {m_in, m_out, m_calculator}) {
        button->setEnabled(!locked);
        button->setOperateDisabled(locked && button != chosen);
    }
    // Read-only stops typing but not setText(), so the calculator button has to be disabled above
    // as well.
    for (AppInputField *field : {m_amount, m_notes})
        field->edit()->setReadOnly(locked);
}

QCoro::Task<> CashFloatForm::ok()
{
    // Once the dialog has been told to close, further presses do nothing.
    if (m_finished)
        co_return;
    QPointer<CashFloatForm> self(this);
    // Taking the focus away ends the editing in both fields before their texts are read.
    m_amount->edit()->clearFocus();
    m_notes->edit()->clearFocus();
    const QString amount = m_amount->text();
    const QString notes = m_notes->text();
    const bool closes = co_await m_controller->submit(amount, m_cashOut.value(), notes);
    // self comes first, as m_finished may be read only while the form exists. When submit() gives
    // false the dialog stays open with its inputs as they are.
    if (!self || !closes || m_finished)
        co_return;
    // Set before close(), so that a press arriving while the dialog closes stops at the first
    // test.
    m_finished = true;
    DialogHandle::of(this).close();
}

QCoro::Task<> CashFloatForm::openCalculator()
{
    QPointer<CashFloatForm> self(this);
    // Waits until the counting dialog is done; this form may have been deleted by then.
    const std::optional<Decimal> counted = co_await CashInputForm::show();
    if (!self)
        co_return;
    // Without an amount text the field keeps what was typed; otherwise the counted total replaces
    // it.
    if (const std::optional<QString> amount = CashInputForm::amountText(counted))
        m_amount->edit()->setText(*amount);
}

QCoro::Task<> CashFloatForm::log()
{
    QPointer<CashFloatForm> self(this);
    // The rows are fetched before the history opens. It opens after a failed fetch too, then with
    // the rows the controller still holds.
    co_await m_controller->fetchCashFloatList();
    if (!self)
        co_return;
    // The history works on this form's own controller, not on a copy, so it depends on the form
    // staying alive.
    GuardedZone::start(CashFloatHistoryWidget::show(*m_controller));
}

// Ends only when the dialog's own task does, for callers that have to wait for it.
QCoro::Task<> CashFloatForm::show(std::shared_ptr<SalesDialogs> dialogs)
{
    co_await AppDialog::show(new CashFloatForm(std::move(dialogs)));
}

// Returns without waiting for the dialog. No dialogs are passed, so the controller looks them up
// itself.
void CashFloatForm::open()
{
    // Built here, so that a failure reaches the caller.
    auto *form = new CashFloatForm;
    GuardedZone::start(AppDialog::show(form));
}
