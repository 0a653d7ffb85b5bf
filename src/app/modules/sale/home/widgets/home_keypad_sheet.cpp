/*
 * Sets up the sales keypad's labels, key states and callbacks, and shows it in a bottom sheet with
 * its own close button. A function key reports the label it shows, which is looked up to find a
 * fixed mode name; that name and the typed text then go to the controller's onKeypadModePress. The
 * settings are built apart from the sheet and do not depend on it.
 */
#include "home_keypad_sheet.h"

#include "config/infrastructure_options.h"
#include "core/screen_units.h"
#include "core/theme/app_styles.h"
#include "global_widgets/buttons/app_button.h"
#include "global_widgets/dialog/app_dialog.h"
#include "modules/sale/home/home_controller.h"
#include "core/guarded_zone.h"
#include "startup/infra_global.h"
#include "utils/text_tables.h"

#include <QHash>
#include <QHBoxLayout>
#include <QPointer>
#include <QVBoxLayout>

namespace {
namespace keypad_sheet {

bool keypadLacks(const char *functionCode)
{
    return infraOptions().authSettings.notInPermission(QString::fromLatin1(functionCode));
}

} // namespace keypad_sheet
} // namespace

using namespace keypad_sheet;

HomeDigitKeyBoardSettings salesKeypadSettings(HomeController *controller)
{
    HomeDigitKeyBoardSettings keys;
    keys.pluLabel = Texts::lookup(QStringLiteral("plu"));
    keys.qtyStepLabel = Texts::lookup(QStringLiteral("qty")) + QStringLiteral("+-");
    keys.qtyLabel = Texts::lookup(QStringLiteral("qty"));
    keys.discountLabel = Texts::lookup(QStringLiteral("discount_percent"));
    // The permission is read once, while the settings are built; a later change shows only in
    // settings built afterwards.
    keys.discountKind = keypadLacks("Pos_Discount") ? Buttons::actionDisabled : Buttons::action;
    keys.priceLabel = Texts::lookup(QStringLiteral("price"));
    keys.priceKind = keypadLacks("Pos_ChangePrice") ? Buttons::actionDisabled : Buttons::action;
    // Built from the labels set above, so it must come after them. The labels have to differ from
    // one another, as equal ones would share a single entry.
    const QHash<QString, QString> modeOf{{keys.pluLabel, QStringLiteral("plu")},
                                         {keys.qtyStepLabel, QStringLiteral("qty+-")},
                                         {keys.qtyLabel, QStringLiteral("qty")},
                                         {keys.discountLabel, QStringLiteral("discount_percent")},
                                         {keys.priceLabel, QStringLiteral("price")}};
    // The callbacks outlive this function, so they hold a copy of the table and a guarded pointer;
    // with the controller gone, or an unknown label, a press does nothing.
    QPointer<HomeController> owner = controller;
    keys.onFunctionKey = [owner, modeOf](const QString &label, const QString &text) {
        if (owner && modeOf.contains(label))
            GuardedZone::start(owner->onKeypadModePress(modeOf.value(label), text));
    };
    // Takes the same route as a function key, with a minus sign in place of typed text.
    keys.onMinusFunctionKey = [owner, modeOf](const QString &label) {
        if (owner && modeOf.contains(label))
            GuardedZone::start(owner->onKeypadModePress(modeOf.value(label), QStringLiteral("-")));
    };
    return keys;
}

HomeKeypadSheet::HomeKeypadSheet(HomeController *controller, QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("homeKeypadSheet"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(8, 4, 8, 12);
    column->setSpacing(4);
    auto *top = new QHBoxLayout;
    top->addStretch(1);
    auto *close = new AppButton(Buttons::thirdly,
                                {.onPressed = [this] { DialogHandle::of(this).close(); },
                                 .text = QStringLiteral("✕"),
                                 .radius = 22,
                                 .width = 44,
                                 .height = 44,
                                 .textStyle = AppTextStyle::largeRegular()},
                                this);
    close->setObjectName(QStringLiteral("closeKeypad"));
    top->addWidget(close);
    column->addLayout(top);
    HomeDigitKeyBoardSettings keys = salesKeypadSettings(controller);
    // A key closes nothing: the cashier may type the next number at once.
    m_keypad = new HomeDigitKeyBoard(std::move(keys), this);
    column->addWidget(m_keypad);
}

void HomeKeypadSheet::show(HomeController *controller)
{
    BottomViewOptions options;
    // The sheet has its own close row and margins, so the dialog's header and padding are turned
    // off.
    options.showHeader = false;
    options.contentPadding = QMargins();
    // Nothing here awaits the dialog, so the caller gets no word of its closing.
    GuardedZone::start(AppDialog::showBottomViewDialog(new HomeKeypadSheet(controller), options));
}
