#include "deposit_verify_page.h"

#include "core/guarded_zone.h"
#include "core/save_guard.h"
#include "core/screen_units.h"
#include "core/theme/app_styles.h"
#include "core/theme/app_theme.h"
#include "global_widgets/barcode_keyboard_listener.h"
#include "global_widgets/dialog/app_dialog.h"
#include "global_widgets/pin_field/pin_field.h"
#include "modules/sale/loyalty/customer/loyalty_icons.h"
#include "modules/sale/loyalty/loading_scope.h"

#include "dataservices/application/loyalty_data_service.h"
#include "dataservices/model/loyalty/member_requests.h"
#include "utils/text_tables.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

DepositVerifyPage::DepositVerifyPage(QString memberCode, qint64 amountInCents, QWidget *parent)
    : QWidget(parent)
    , m_memberCode(std::move(memberCode))
    , m_amountInCents(amountInCents)
{
    setObjectName(QStringLiteral("DepositVerifyPage"));
    const bool mobile = ScreenUnits::instance()->isMobile();
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto *panel = new QWidget;
    panel->setObjectName(QStringLiteral("depositPanel"));
    panel->setAttribute(Qt::WA_StyledBackground);
    panel->setStyleSheet(QStringLiteral("#depositPanel { background: %1; border-radius: 8px; }")
                             .arg(AppTheme::current().scaffoldBackground.name()));
    // The dialog layer keeps a margin round its content on a phone.
    const int width = mobile ? std::min(500, int(ScreenUnits::instance()->windowSize().width()) - 80)
                             : qRound(ScreenUnits::w(500));
    panel->setFixedSize(width, mobile ? 300 : qRound(ScreenUnits::h(350)));
    outer->addWidget(new BarcodeKeyboardListener(panel, [this](const QString &code) { takeScan(code); }));

    auto *column = new QVBoxLayout(panel);
    column->setContentsMargins(16, 12, 12, 24);
    column->setSpacing(16);
    auto *top = new QHBoxLayout;
    top->addStretch(1);
    auto *close = new QToolButton;
    close->setObjectName(QStringLiteral("depositClose"));
    close->setAutoRaise(true);
    close->setIcon(loyaltyIcon(LoyaltyIcon::clear, 28, AppColorStyle::highlight()));
    close->setIconSize(QSize(28, 28));
    close->setFixedSize(44, 44);
    connect(close, &QToolButton::clicked, this, [this] { DialogHandle::of(this).close(false); });
    top->addWidget(close);
    column->addLayout(top);

    auto *title = new QLabel(Texts::lookup(QStringLiteral("transaction_pwd")));
    title->setObjectName(QStringLiteral("depositTitle"));
    title->setAlignment(Qt::AlignCenter);
    AppTextStyle::h2().applyTo(title);
    column->addWidget(title);
    m_password = new PinField(6);
    m_password->setObjectName(QStringLiteral("depositPassword"));
    connect(m_password, &PinField::completed, this,
            [this](const QString &text) { GuardedZone::start(paymentVerify(text)); });
    column->addWidget(m_password);
    auto *remind = new QLabel(Texts::lookup(QStringLiteral("please_remind _transaction_pwd")));
    remind->setObjectName(QStringLiteral("depositRemind"));
    remind->setAlignment(Qt::AlignCenter);
    remind->setWordWrap(true);
    TextStyleExtension::hint(AppTextStyle::normalRegular()).applyTo(remind);
    column->addWidget(remind);
    column->addStretch(1);
}

void DepositVerifyPage::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // After the dialog layer has focused its entry.
    QTimer::singleShot(0, m_password->edit(), [edit = m_password->edit()] { edit->setFocus(Qt::OtherFocusReason); });
}

DepositVerifyPage::~DepositVerifyPage()
{
    *m_alive = false;
}

void DepositVerifyPage::takeScan(const QString &code)
{
    if (code.size() != m_password->length())
        return;
    m_password->setText(code);
    // Typed into the field as well: its sixth character already started this.
    GuardedZone::start(paymentVerify(code));
}

QCoro::Task<> DepositVerifyPage::paymentVerify(QString typed)
{
    SaveGuard guard(m_verifying);
    if (!guard)
        co_return;
    const std::shared_ptr<bool> alive = m_alive;
    const QString password = typed.trimmed();
    if (m_memberCode.trimmed().isEmpty()) {
        m_password->clear();
        co_await AppDialog::showMessageDialog(Texts::lookup(QStringLiteral("member_invalid")));
        co_return;
    }
    if (password.isEmpty()) {
        m_password->clear();
        co_await AppDialog::showMessageDialog(Texts::lookup(QStringLiteral("please_input_payment_pwd")));
        co_return;
    }
    PaymentVerifyReq request = PaymentVerifyReq::create(m_memberCode, password, m_amountInCents);
    QString path = LoyaltyPaths::paymentVerify();
    std::optional<ApiResponse<BooleanResult>> answer;
    {
        LoadingScope loading;
        LoyaltyDataService service;
        answer = co_await service.loyaltyPaymentVerify(std::move(path), std::move(request));
    }
    if (!*alive)
        co_return;
    m_password->clear();
    if (isConfirmed(*answer)) {
        DialogHandle::of(this).close(true);
        co_return;
    }
    const QString refusal = refusalText(*answer);
    co_await AppDialog::showMessageDialog(refusal);
}

QCoro::Task<std::optional<bool>> DepositVerifyPage::show(QString memberCode, qint64 amountInCents)
{
    co_return co_await AppDialog::showFor<bool>(new DepositVerifyPage(std::move(memberCode), amountInCents));
}
