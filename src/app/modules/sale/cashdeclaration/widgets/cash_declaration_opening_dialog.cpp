#include "cash_declaration_opening_dialog.h"

#include "common/id_generator.h"
#include "common/logging/log_util.h"
#include "config/config_x_service.h"
#include "config/infrastructure_options.h"
#include "core/screen_units.h"
#include "core/theme/app_styles.h"
#include "data/business/cash_declaration_req.h"
#include "dataservices/cash_declaration_data_service.h"
#include "global_widgets/buttons/app_button.h"
#include "global_widgets/dialog/app_dialog.h"
#include "global_widgets/digit_keyboard/digit_keyboard.h"
#include "global_widgets/form/form_parts.h"
#include "core/guarded_zone.h"
#include "startup/infra_global.h"
#include "utils/number_extensions.h"
#include "utils/text_tables.h"
#include "utils/time/time_text.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QVBoxLayout>

#include <cmath>

namespace {
namespace cash_declaration {

QLabel *heading(const QString &title, const QString &label, QVBoxLayout *column, QWidget *parent)
{
    auto *name = new QLabel(title, parent);
    name->setObjectName(QStringLiteral("title"));
    name->setWordWrap(true);
    AppTextStyle::largeSemibold().applyTo(name);
    column->addWidget(name);
    auto *caption = new QLabel(label, parent);
    caption->setObjectName(QStringLiteral("label"));
    AppTextStyle::normalMedium().applyTo(caption);
    column->addWidget(caption);
    return caption;
}

} // namespace cash_declaration
} // namespace

using namespace cash_declaration;

CashDeclarationOpeningDialog::CashDeclarationOpeningDialog(const QString &title, const QString &label,
                                                           QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("CashDeclarationOpeningDialog"));
    const bool mobile = ScreenUnits::instance()->isMobile();
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(20, 20, 20, 16);
    column->setSpacing(10);
    heading(title, label, column, this);
    DigitKeyboardSettings settings;
    settings.decimalPlaces = 2;
    settings.minValue = 0;
    settings.navigateEnabled = false;
    settings.extend2 = Texts::lookup(QStringLiteral("cancel"));
    settings.extend2Style = Buttons::secondary;
    settings.extend3 = Texts::lookup(QStringLiteral("ok"));
    const QString cancel = settings.extend2;
    QPointer<CashDeclarationOpeningDialog> self(this);
    settings.onExtendClick = [self, cancel](const QString &pressed, const QString &text) {
        if (!self)
            return;
        if (pressed == cancel)
            DialogHandle::of(self).close();
        else
            GuardedZone::start(self->submit(text));
    };
    const QSize window = ScreenUnits::instance()->windowSize();
    const qreal keyW = qMin<qreal>(mobile ? 64 : ScreenUnits::w(100), (window.width() - 80) / 5.0);
    const qreal keyH = qBound<qreal>(44, mobile ? 52 : ScreenUnits::h(64), (window.height() - 280) / 4.0);
    m_pad = new DigitKeyboard(AppTextStyle::largeMedium(), keyH, keyW, settings, this);
    column->addWidget(m_pad);
    m_error = FormParts::errorLabel(QStringLiteral("openingError"));
    column->addWidget(m_error);
}

CashDeclarationOpeningDialog::~CashDeclarationOpeningDialog()
{
    *m_alive = false;
}

QString CashDeclarationOpeningDialog::errorText() const
{
    return m_error->isVisible() ? m_error->text() : QString();
}

QCoro::Task<> CashDeclarationOpeningDialog::submit(QString amountText)
{
    if (m_busy)
        co_return;
    bool ok = false;
    const double typed = amountText.trimmed().toDouble(&ok);
    const double amount = ok && std::isfinite(typed) ? NumberRounding::toMoney(typed) : 0.0;
    const ConfigXService &config = configXService();
    CashDeclarationReq declaration;
    declaration.requestID = IdGenerator::instance().uuidV4();
    declaration.deptCode = config.deptCode;
    declaration.machineID = config.machineID;
    declaration.userCode = infraOptions().authSettings.userCode;
    const QString now = TimeText::nowLocalText();
    declaration.startDateTime = now;
    declaration.endDateTime = now;
    declaration.isOpening = true;
    declaration.opening = JsonNumber(amount);
    declaration.totalAmount = JsonNumber(amount);
    declaration.syncStatus = 1;
    m_busy = true;
    const std::shared_ptr<bool> alive = m_alive;
    CashDeclarationDataService declarations;
    const ApiResponse<int> stored = co_await declarations.addAsync(declaration);
    if (!*alive)
        co_return;
    m_busy = false;
    if (!stored.isSuccess()) {
        logI(QStringLiteral("the opening declaration was not stored"), stored.message);
        m_error->setText(stored.message);
        m_error->show();
        co_return;
    }
    DialogHandle::of(this).close(true);
}

QCoro::Task<> CashDeclarationOpeningDialog::show(QString title, QString label)
{
    auto *dialog = new CashDeclarationOpeningDialog(title, label);
    co_await AppDialog::showSystemDialog(dialog, AppColorStyle::backgroundNormal());
}

CashDeclarationClosingDialog::CashDeclarationClosingDialog(const QString &title, const QString &label,
                                                           QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("CashDeclarationClosingDialog"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(24, 24, 24, 20);
    column->setSpacing(12);
    heading(title, label, column, this);
    column->addSpacing(12);
    auto *row = new QHBoxLayout;
    row->setSpacing(12);
    for (const auto &[key, answer, kind] : {std::tuple{"cancel", 0, Buttons::secondary},
                                            std::tuple{"exit_temp", 2, Buttons::primary}}) {
        AppButtonSettings settings;
        settings.text = Texts::lookup(QString::fromLatin1(key));
        settings.padding = QMargins(20, 0, 20, 0);
        settings.onPressed = [this, value = answer] { DialogHandle::of(this).close(value); };
        auto *button = new AppButton(kind, settings, this);
        button->setObjectName(QString::fromLatin1(key));
        row->addWidget(button);
    }
    column->addLayout(row);
}

QCoro::Task<int> CashDeclarationClosingDialog::show(QString title, QString label)
{
    auto *dialog = new CashDeclarationClosingDialog(title, label);
    const std::any answer = co_await AppDialog::showSystemDialog(dialog, AppColorStyle::backgroundNormal());
    if (const int *value = std::any_cast<int>(&answer))
        co_return *value;
    co_return 0;
}
