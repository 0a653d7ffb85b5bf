/*
 * Builds a small form for the quantity and unit price of a refund and hands the two numbers back
 * through the dialog that holds it. Typing in either field runs preview, which rewrites the
 * read-only amount. The ok button runs accept, which reads the fields again, checks them with
 * ArRefundRules and closes the dialog with a Result. Text is parsed by the same rule in both
 * paths, and the limits are fixed at construction.
 */
#include "arrefund_edit_widget.h"

#include "core/guarded_zone.h"
#include "core/screen_units.h"
#include "core/theme/app_styles.h"
#include "global_widgets/buttons/app_button.h"
#include "global_widgets/dialog/app_dialog.h"
#include "global_widgets/input/app_input_field.h"
#include "modules/ar/arrefund/arrefund_rules.h"
#include "utils/number_extensions.h"
#include "utils/text_tables.h"

#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QVBoxLayout>

// The initial quantity is both the starting text and the upper limit in accept, so it has to be
// the quantity still refundable. The initial price is just a starting text; the limit for the
// price is maxPrice.
ArRefundEditWidget::ArRefundEditWidget(double initialQuantity, double initialPrice, bool isScalable, double maxPrice,
                                       QWidget *parent)
    : QWidget(parent)
    , m_initialQuantity(initialQuantity)
    , m_maxPrice(maxPrice)
    , m_scalable(isScalable)
{
    setObjectName(QStringLiteral("arRefundEdit"));
    // The callbacks below are stored in the settings of other widgets. The QPointer turns null
    // once this panel is destroyed, so a late call does nothing instead of touching a dead object.
    QPointer<ArRefundEditWidget> self(this);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(ScreenUnits::w(16), ScreenUnits::h(16), ScreenUnits::w(16), ScreenUnits::h(12));
    auto *grid = new QGridLayout;
    grid->setHorizontalSpacing(ScreenUnits::w(12));
    grid->setVerticalSpacing(ScreenUnits::h(8));
    // Adds one labelled row to the grid. The key serves both as the text table key of the label
    // and as the object name of the input, so renaming it changes both.
    auto field = [&](int row, const char *key, const QString &text, bool enabled) {
        auto *label = new QLabel(Texts::lookup(QString::fromLatin1(key)), this);
        AppTextStyle::normalRegular().applyTo(label);
        GenericTextfieldSettings settings;
        settings.initialText = text;
        settings.enabled = enabled;
        settings.width = ScreenUnits::w(220);
        settings.textAlign = Qt::AlignRight;
        // The disabled amount field gets no change handler, so the text that preview writes into
        // it does not start another preview.
        if (enabled)
            settings.onChanged = [self](const QString &) {
                if (self)
                    self->preview();
            };
        auto *input = new AppInputField(InputFields::number, settings, this);
        input->setObjectName(QString::fromLatin1(key));
        grid->addWidget(label, row, 0);
        grid->addWidget(input, row, 1);
        return input;
    };
    m_quantity = field(0, "refund_quantity", NumberDisplay::toRealPrecisionQuantityString(initialQuantity), true);
    m_price = field(1, "price", NumberDisplay::toRealPrecisionPriceString(initialPrice), true);
    m_amount = field(2, "amount", NumberDisplay::toMoneyString(initialQuantity * initialPrice), false);
    column->addLayout(grid);
    auto *rule = new QFrame(this);
    rule->setFrameShape(QFrame::HLine);
    column->addWidget(rule);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    AppButtonSettings cancel;
    cancel.text = Texts::lookup(QStringLiteral("cancel"));
    cancel.width = ScreenUnits::w(120);
    // Closes without a Result, which is how a cancelled entry differs from an accepted one.
    cancel.onPressed = [self] {
        if (self)
            DialogHandle::of(self).close();
    };
    m_cancel = new AppButton(Buttons::secondary, cancel, this);
    m_cancel->setObjectName(QStringLiteral("cancel"));
    AppButtonSettings ok;
    ok.text = Texts::lookup(QStringLiteral("ok"));
    ok.width = ScreenUnits::w(120);
    ok.onPressed = [self] {
        if (self)
            self->accept();
    };
    m_ok = new AppButton(Buttons::primary, ok, this);
    m_ok->setObjectName(QStringLiteral("ok"));
    buttons->addWidget(m_cancel);
    buttons->addWidget(m_ok);
    column->addLayout(buttons);
}

// Shows an amount for whatever is typed, without checking limits: a quantity above the allowed one
// still gets its amount here and is turned down in accept.
void ArRefundEditWidget::preview()
{
    const double quantity = ArRefundRules::parseEntry(m_quantity->text());
    const double price = ArRefundRules::parseEntry(m_price->text());
    m_amount->edit()->setText(DoubleDisplay::toMoneyString(ArRefundRules::previewAmount(quantity, price, m_scalable)));
}

void ArRefundEditWidget::accept()
{
    const double quantity = ArRefundRules::parseEntry(m_quantity->text());
    const double price = ArRefundRules::parseEntry(m_price->text());
    // The return leaves the dialog open with the typed text in place, so the user can correct it
    // after the toast.
    if (!ArRefundRules::withinBounds(quantity, price, m_initialQuantity, m_maxPrice)) {
        GuardedZone::start(AppDialog::showToast(Texts::lookup(QStringLiteral("exceed_actual_payment_amount"))));
        return;
    }
    // Passes on the numbers as parsed; the rounding in previewAmount applies to its own copies and
    // not to these.
    DialogHandle::of(this).close(Result{quantity, price});
}
