/*
 * Shows a small form with a member's card code and sends the changed code to the loyalty backend.
 * The constructor builds the field and three buttons, and ok starts onHardwareModify, which checks
 * the input, sends the request and either closes the page with true or shows the refusal. The
 * request can outlast the page, so the page and the running coroutine share a flag that the
 * destructor turns false.
 */
#include "hardware_edit_page.h"

#include "core/guarded_zone.h"
#include "core/save_guard.h"
#include "core/screen_units.h"
#include "core/theme/app_styles.h"
#include "global_widgets/buttons/app_button.h"
#include "global_widgets/dialog/app_dialog.h"
#include "global_widgets/input/app_input_field.h"
#include "modules/sale/loyalty/customer/loyalty_icons.h"
#include "modules/sale/loyalty/loading_scope.h"

#include "common/service_locator.h"
#include "config/infrastructure_options.h"
#include "dataservices/application/loyalty_data_service.h"
#include "utils/text_tables.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

HardwareEditPage::HardwareEditPage(QString hardwareCode, QString memberCode, QWidget *parent)
    : QWidget(parent)
    , m_memberCode(std::move(memberCode))
{
    setObjectName(QStringLiteral("HardwareEditPage"));
    const bool mobile = ScreenUnits::instance()->isMobile();
    // On mobile the page leaves 80 of the window's width free but never grows past 500: a window
    // 412 wide gives 332, one 800 wide gives 500.
    setFixedWidth(mobile ? std::min(500, int(ScreenUnits::instance()->windowSize().width()) - 80)
                         : qRound(ScreenUnits::w(500)));
    auto *column = new QVBoxLayout(this);
    const int side = mobile ? 18 : 38;
    column->setContentsMargins(side, 18, side, 18);
    column->setSpacing(12);

    auto *label = new QHBoxLayout;
    auto *star = new QLabel;
    star->setPixmap(loyaltyIcon(LoyaltyIcon::star, 16, AppColorStyle::primary()).pixmap(16, 16));
    label->addWidget(star);
    auto *title = new QLabel(Texts::lookup(QStringLiteral("guest_card_id")));
    TextStyle{12, 400, AppColorStyle::highlight(), {}}.applyTo(title);
    label->addWidget(title, 1);
    column->addLayout(label);

    GenericTextfieldSettings field;
    // The member's current card, so that a small correction needs no retyping.
    field.initialText = hardwareCode;
    field.hintText = Texts::lookup(QStringLiteral("guest_card_id"));
    m_code = new AppInputField(InputFields::text, std::move(field));
    m_code->setObjectName(QStringLiteral("hardwareCode"));
    m_code->setMinimumHeight(mobile ? 48 : qRound(ScreenUnits::h(48)));
    column->addWidget(m_code);

    auto *buttons = new QHBoxLayout;
    struct Button {
        const char *key;
        Buttons kind;
        qreal phoneWidth;
        qreal width;
        std::function<void()> pressed;
    };
    // One row per button, in display order. The key serves as text key and as object name, so
    // renaming one changes both.
    const Button rows[] = {
        {"back", Buttons::secondary, 70, 90, [this] { DialogHandle::of(this).close(); }},
        {"clean", Buttons::secondary, 80, 100, [this] { m_code->edit()->clear(); }},
        {"ok", Buttons::primary, 90, 190, [this] { GuardedZone::start(onHardwareModify()); }},
    };
    // One stretch in front and one after each button spread the spare width evenly over four gaps.
    buttons->addStretch(1);
    for (const Button &row : rows) {
        AppButtonSettings settings;
        settings.text = Texts::lookup(QString::fromLatin1(row.key));
        settings.width = mobile ? row.phoneWidth : ScreenUnits::w(row.width);
        settings.height = mobile ? 48 : ScreenUnits::h(48);
        settings.onPressed = row.pressed;
        auto *button = new AppButton(row.kind, std::move(settings));
        button->setObjectName(QString::fromLatin1(row.key));
        buttons->addWidget(button);
        buttons->addStretch(1);
    }
    column->addLayout(buttons);
}

// A running onHardwareModify holds its own reference to the flag, so it can still read the false
// set here once the page's members are gone.
HardwareEditPage::~HardwareEditPage()
{
    *m_alive = false;
}

QCoro::Task<> HardwareEditPage::onHardwareModify()
{
    // The guard works on m_modifying; when it does not take hold, the call ends before anything is
    // read or sent, so a repeated press sends no second request.
    const SaveGuard guard(m_modifying);
    if (!guard)
        co_return;
    const std::shared_ptr<bool> alive = m_alive;
    // Trimming comes first, so a code of nothing but spaces is treated as empty and answered with
    // the toast.
    const QString code = m_code->text().trimmed();
    if (code.isEmpty()) {
        QString text = Texts::lookup(QStringLiteral("please_input_hardware_code"));
        co_await AppDialog::showToast(std::move(text));
        co_return;
    }
    HardwareModifyReq request;
    request.memberCode = m_memberCode;
    request.hardwareCode = code;
    // Without registered options the request goes out with operatedBy as it was constructed; with
    // options but no user code it is an empty text.
    if (const auto options = ServiceLocator::find<InfrastructureOptions>())
        request.operatedBy = options->authSettings.userCode.value_or(QString());
    QString path = LoyaltyPaths::hardwareModify();
    // Declared outside the block below so that the reply outlives the loading indicator, which is
    // taken down before the page closes or a message appears.
    std::optional<ApiResponse<BooleanResult>> answer;
    {
        LoadingScope loading;
        LoyaltyDataService service;
        answer = co_await service.hardwareCodeModify(std::move(path), std::move(request));
    }
    // The page may have been destroyed during the request. Everything below reaches it through
    // this, so the reply is dropped instead.
    if (!*alive)
        co_return;
    // A reply that says no in its result is a refusal too.
    if (isConfirmed(*answer)) {
        DialogHandle::of(this).close(true);
        co_return;
    }
    // The page stays open after a refusal, and the code can be corrected and sent again.
    const QString refusal = refusalText(*answer);
    co_await AppDialog::showMessageDialog(refusal);
}

QCoro::Task<std::optional<bool>> HardwareEditPage::show(QString hardwareCode, QString memberCode)
{
    // The value passed to close(true) comes out here. The back button closes without a value, so
    // the result is an optional.
    co_return co_await AppDialog::showFor<bool>(new HardwareEditPage(std::move(hardwareCode), std::move(memberCode)));
}
