#include "gift_card_controller.h"

#include "gift_card_info_widget.h"
#include "gift_card_payment_widget.h"

#include "config/config_x_service.h"
#include "core/guarded_zone.h"
#include "core/save_guard.h"
#include "global_widgets/dialog/app_dialog.h"
#include "modules/sale/loyalty/loading_scope.h"

#include "common/service_locator.h"
#include "config/infrastructure_options.h"
#include "dataservices/application/loyalty_data_service.h"
#include "dataservices/material_info_data_service.h"
#include "dataservices/model/loyalty/gift_card_requests.h"
#include "startup/infra_global.h"
#include "utils/number_extensions.h"
#include "utils/text_tables.h"

#include <cmath>
#include <exception>

namespace {
namespace gift_card_controller {

QString configured(QString ConfigXService::*field)
{
    const auto config = ServiceLocator::find<ConfigXService>();
    return config ? (*config).*field : QString();
}

void closeDialog(const QPointer<QWidget> &dialog)
{
    if (dialog)
        DialogHandle::of(dialog).close();
}

} // namespace gift_card_controller
} // namespace

using namespace gift_card_controller;

GiftCardController::GiftCardController()
    : showMessage([](QString message) { return AppDialog::showMessageDialog(std::move(message)); })
{
}

std::shared_ptr<GiftCardController> giftCardControllerForLookup()
{
    return ServiceLocator::putIfAbsent<GiftCardController>(std::make_shared<GiftCardController>());
}

double GiftCardController::maxPayAmount() const
{
    const std::optional<GiftCardInfoDTO> card = state.cardInfo.value();
    const double balance = card ? JsonNumbers::orZero(card->cardBalance) : 0;
    return std::min(state.amountToPay.value(), balance);
}

QCoro::Task<> GiftCardController::startLookup(QString cardCode, bool forPayment, double amountToPay,
                                              PayAction pay, CardCheck check,
                                              QPointer<QWidget> searchDialog)
{
    SaveGuard guard(m_busy);
    if (!guard)
        co_return;
    const QString code = cardCode.trimmed();
    if (code.isEmpty()) {
        co_await showMessage(Texts::lookup(QStringLiteral("please_enter_card_id")));
        co_return;
    }
    if (check) {
        const bool allowed = co_await check(code);
        if (!allowed)
            co_return;
    }
    // Set anew on each lookup: a controller kept registered serves the next.
    state.forPayment = forPayment;
    state.amountToPay = amountToPay;
    onPay = std::move(pay);
    co_await fetchGiftCardInfo(code, std::move(searchDialog));
}

QCoro::Task<> GiftCardController::fetchGiftCardInfo(QString cardCode, QPointer<QWidget> replacing)
{
    QString failure;
    std::optional<GiftCardInfoDTO> found;
    try {
        LoadingScope loading;
        state.currentCardCode = cardCode;
        LoyaltyDataService service;
        const ApiResponse<GiftCardInfoDTO> answer = co_await service.giftCardInfo(cardCode);
        if (!answer.isSuccess())
            failure = answer.message;
        else if (answer.data)
            found = *answer.data;
    } catch (const std::exception &error) {
        failure = QString::fromUtf8(error.what());
    }
    if (!failure.isEmpty()) {
        co_await showMessage(failure);
        co_return;
    }
    if (!found)
        co_return;
    state.cardInfo = found;
    if (!state.forPayment.value()) {
        // Only the dialog this lookup replaces closes, whatever is on top.
        closeDialog(replacing);
        GuardedZone::start(showGiftCardInfoDialog());
        co_return;
    }
    if (found->state.value_or(-1) != 1) {
        co_await showMessage(found->getGiftCardStateDesc());
        co_return;
    }
    if (!found->branchValid(configured(&ConfigXService::branchID))) {
        co_await showMessage(Texts::lookup(QStringLiteral("gift_card_not_available_in_store")));
        co_return;
    }
    closeDialog(replacing);
    GuardedZone::start(giftCardPayDialog());
}

QCoro::Task<> GiftCardController::fetchGiftCardTransactionList()
{
    const QString code = state.currentCardCode.value();
    LoyaltyDataService service;
    const ApiResponse<GiftCardTransactionPage> answer = co_await service.giftCardTransaction(code);
    // A late answer for a card no longer shown changes nothing.
    if (code != state.currentCardCode.value())
        co_return;
    if (answer.isSuccess() && answer.data && answer.data->recordList) {
        state.activityList = *answer.data->recordList;
        co_return;
    }
    if (!answer.isSuccess() && !answer.message.isEmpty())
        co_await showMessage(answer.message);
}

QCoro::Task<> GiftCardController::showGiftCardInfoDialog()
{
    state.activityList = QList<GiftCardActivityDTO>();
    co_await AppDialog::show(new GiftCardInfoWidget(this));
}

QCoro::Task<> GiftCardController::giftCardActivate(QPointer<QWidget> replacing)
{
    const std::optional<GiftCardInfoDTO> card = state.cardInfo.value();
    if (!card)
        co_return;
    GiftCardActivationReq request;
    request.merchantId = configured(&ConfigXService::merchantID);
    request.branchId = configured(&ConfigXService::branchID);
    request.cardCode = card->cardCode.value_or(QString());
    // Whole units, the fraction dropped, as the backend takes it.
    request.saleAmount = std::trunc(JsonNumbers::orZero(card->salePrice));
    request.operatedBy = infraOptions().authSettings.userName.value_or(QString());
    ApiResponse<BooleanResult> answer;
    {
        LoadingScope loading;
        LoyaltyDataService service;
        answer = co_await service.giftCardActivation(request);
    }
    if (!isConfirmed(answer)) {
        co_await showMessage(refusalText(answer));
        co_return;
    }
    state.forPayment = false;
    co_await fetchGiftCardInfo(card->cardCode.value_or(QString()), std::move(replacing));
}

QCoro::Task<> GiftCardController::onGiftCardSale(QPointer<QWidget> infoDialog)
{
    SaveGuard guard(m_busy);
    if (!guard)
        co_return;
    const std::optional<GiftCardInfoDTO> card = state.cardInfo.value();
    if (!card)
        co_return;
    const double price = JsonNumbers::orZero(card->salePrice);
    if (price > 0) {
        // Without the product and its unit the sale's bill cannot be made:
        // refused before any money is taken.
        co_await getGiftCardMaterial();
        if (!giftCardProduct || giftCardProduct->hsUnitCode.value_or(QString()).isEmpty()) {
            co_await showMessage(Texts::lookup(QStringLiteral("select_giftcard_product")));
            co_return;
        }
        // Paying for the card is still to come.
        co_await showMessage(Texts::lookup(QStringLiteral("gift_card_sales")));
        co_return;
    }
    // No money taken: the right to handle customers' cards is asked.
    const auto config = ServiceLocator::find<ConfigXService>();
    if (!config)
        co_return;
    const bool allowed = co_await config->checkPermission(QStringLiteral("Pos_Customer"));
    if (!allowed)
        co_return;
    co_await giftCardActivate(std::move(infoDialog));
}

QCoro::Task<> GiftCardController::getGiftCardMaterial()
{
    std::optional<MaterialInfoBrief> found;
    try {
        MaterialInfoDataService products;
        const ApiResponse<MaterialInfoBrief> answer = co_await products.queryUniqueMaterialInfo(QStringLiteral("giftcard"));
        found = answer.isSuccess() ? answer.data : std::nullopt;
    } catch (const std::exception &) {
        // A product that cannot be read counts as none set up.
    }
    giftCardProduct = found;
}

QCoro::Task<> GiftCardController::giftCardPayDialog()
{
    const std::optional<GiftCardPayResult> result =
        co_await AppDialog::showFor<GiftCardPayResult>(new GiftCardPaymentWidget(this));
    if (result && onPay) {
        PayAction pay = onPay;
        co_await pay(*result);
    }
}

QCoro::Task<> GiftCardController::giftCardVerify(double amount, QString password,
                                                 QPointer<QWidget> paymentDialog)
{
    SaveGuard guard(m_verifying);
    if (!guard)
        co_return;
    const std::optional<GiftCardInfoDTO> card = state.cardInfo.value();
    const QString typed = password.trimmed();
    if (!(amount > 0)) {
        co_await showMessage(Texts::lookup(QStringLiteral("input_amount_to_used")));
        co_return;
    }
    if (typed.isEmpty()) {
        co_await showMessage(Texts::lookup(QStringLiteral("please_enter_password")));
        co_return;
    }
    if (!card || card->state.value_or(-1) != 1) {
        co_await showMessage(card ? card->getGiftCardStateDesc() : QString());
        co_return;
    }
    if (!card->branchValid(configured(&ConfigXService::branchID))) {
        co_await showMessage(Texts::lookup(QStringLiteral("gift_card_not_available_in_store")));
        co_return;
    }
    GiftCardVerificationReq request;
    request.merchantId = configured(&ConfigXService::merchantID);
    request.branchId = configured(&ConfigXService::branchID);
    request.cardCode = card->cardCode.value_or(QString());
    request.paymentPassword = typed;
    // Sent in cents by the request itself.
    request.paymentAmount = amount;
    LoyaltyDataService service;
    const ApiResponse<BooleanResult> answer = co_await service.giftCardVerification(request);
    if (!isConfirmed(answer)) {
        co_await showMessage(refusalText(answer));
        co_return;
    }
    GiftCardPayResult result;
    result.paid = true;
    result.payAmount = amount;
    result.cardCode = card->cardCode.value_or(QString());
    if (paymentDialog)
        DialogHandle::of(paymentDialog).close(result);
}
