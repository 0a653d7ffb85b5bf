/*
 * Receives the cashier's messages as JSON envelopes and turns them into observable state for the
 * screens. Text arrives through the window service's handler, receiveData picks a method by the
 * envelope's code, and that method decodes the inner payload and writes the properties. Images
 * take a longer way: their text is stored in the preferences and read back by the same loader that
 * runs at start, so both cases share one set of checks. Coroutines hold the controller through a
 * QPointer, because it may be gone when they resume.
 */
#include "secondscreen_controller.h"

#include "data/model/local_setting.h"
#include "flavor_service.h"
#include "modules/sale/secondscreen/windows_cds_service.h"

#include "common/logging/log_util.h"
#include "config/storage.h"
#include "utils/number_extensions.h"
#include "utils/text_tables.h"

#include <QUrl>

namespace {

// The data field holds JSON text inside the envelope's JSON, so it is parsed a second time here. A
// missing field or bad text throws, and the receive methods catch that to log it under their own
// names.
template<typename T> T payloadOf(const SecondData &message)
{
    if (!message.data)
        throw std::runtime_error("the message has no data");
    return T::fromJson(PosJson::parse(message.data->toUtf8()));
}

// Deprecated language codes under their present ones.
QString presentLanguage(const QString &code)
{
    if (code == QLatin1String("iw"))
        return QStringLiteral("he");
    if (code == QLatin1String("in"))
        return QStringLiteral("id");
    if (code == QLatin1String("ji"))
        return QStringLiteral("yi");
    return code;
}

// Addresses from the cloud are opened only as https URLs.
bool isHttpsAddress(const QString &address)
{
    const QUrl url(address, QUrl::StrictMode);
    return url.isValid() && url.scheme() == QLatin1String("https") && !url.host().isEmpty();
}

void logFailure(const char *operation, const std::exception &error)
{
    logE(QString::fromLatin1(operation) + QStringLiteral(" fail: ") + QString::fromUtf8(error.what()));
}

} // namespace

QString secondStepText(SecondSteps step)
{
    // Indexed by the enum's number, so the names must keep the order of SecondSteps; inPaying is 2
    // and gives "SecondSteps.inPaying".
    static const char *const names[] = {"idle", "inOrdering", "inPaying", "paidCompleted",
                                        "paymentUrl"};
    return QStringLiteral("SecondSteps.") + QLatin1String(names[int(step)]);
}

SecondscreenController::SecondscreenController(QObject *parent)
    : ScreenControllerBase(parent)
{
}

void SecondscreenController::onReady()
{
    initWindowsMethodHandler();
    // The lambda captures nothing and takes the controller as an argument: arguments are copied
    // into the coroutine's frame, while captures would die with the temporary lambda at the first
    // suspension.
    [](SecondscreenController *self) -> QCoro::Task<> { co_await self->loadData(); }(this);
}

void SecondscreenController::initWindowsMethodHandler()
{
    // The handler may outlive the controller, so it holds a QPointer and does nothing once the
    // controller is destroyed.
    QPointer<SecondscreenController> self(this);
    WindowsCDSService::instance().installMethodHandler(
        [self](const QString &method, const QString &argument, qint64 senderId) {
            if (self)
                self->handleWindowsMethodCallback(method, argument, senderId);
        });
}

void SecondscreenController::handleWindowsMethodCallback(const QString &method,
                                                         const QString &argument, qint64 senderId)
{
    Q_UNUSED(method);
    // Only sender id 0 is listened to; text from other senders is dropped without a log entry, and
    // the method name plays no part.
    if (senderId != 0)
        return;
    receiveData(argument);
}

SecondData SecondscreenController::getUDPData(const QString &text)
{
    return SecondData::fromJson(PosJson::parse(text.toUtf8()));
}

void SecondscreenController::receiveData(const QString &text)
{
    try {
        const SecondData message = getUDPData(text);
        const QString code = message.code.value_or(QString());
        if (code == SecondCodes::backIdle)
            backIdle();
        else if (code == SecondCodes::profile)
            receiveProfile(message);
        else if (code == SecondCodes::images)
            receiveImages(message);
        else if (code == SecondCodes::ordering)
            receiveOrderInfo(message);
        else if (code == SecondCodes::paying)
            receivePayingInfo(message);
        else if (code == SecondCodes::paid)
            receivePaymentSuccessInfo(message);
        else if (code == SecondCodes::accSettings)
            receiveAccSettingsInfo(message);
        else if (code == SecondCodes::paymentUrl)
            paymentUrlInfo(message);
        else
            return;
        // An unknown code has returned by now. The receive methods catch their payload errors
        // themselves, so the signal means that a known code was handled; for images, the stored
        // list may still be loading.
        emit messageApplied(code);
    } catch (const std::exception &error) {
        logE(QStringLiteral("Error in receiveData: ") + QString::fromUtf8(error.what()));
        logE(QStringLiteral("Stack trace: "));
    }
}

void SecondscreenController::receiveProfile(const SecondData &message)
{
    try {
        changeProfile(payloadOf<SecondProfileData>(message));
    } catch (const std::exception &error) {
        logFailure("receiveProfile", error);
    }
}

void SecondscreenController::backIdle()
{
    state.step = SecondSteps::idle;
}

void SecondscreenController::receiveImages(const SecondData &message)
{
    storeImages(message.data.value_or(QString()));
}

// Takes the text by value, since the caller's temporary is gone once the coroutine suspends. The
// reload runs even when storing failed and then shows whatever the preferences hold.
QCoro::Task<> SecondscreenController::storeImages(QString text)
{
    QPointer<SecondscreenController> self(this);
    try {
        co_await Storage::instance().setString(imagesKey, text);
    } catch (const std::exception &error) {
        logFailure("receiveImages", error);
    }
    if (self)
        co_await self->loadCacheImages();
}

void SecondscreenController::receiveOrderInfo(const SecondData &message)
{
    try {
        const SecondOrderData order = payloadOf<SecondOrderData>(message);
        state.step = SecondSteps::inOrdering;
        if (!order.saleOrder)
            throw std::runtime_error("the order message has no saleOrder");
        state.saleOrder = *order.saleOrder;
        state.orderItems = order.items.value_or(QList<SecondSalesOrderItemDTO>());
        // A QProperty notifies only when its value changes. Going through 0 lets an order of three
        // lines announce itself after another order of three lines (3, 0, 3). The items are
        // assigned first, so observers of the count find the new list.
        state.orderItemCount = 0;
        state.orderItemCount = int(state.orderItems.value().size());
    } catch (const std::exception &error) {
        logFailure("receiveOrderInfo", error);
    }
}

void SecondscreenController::receivePayingInfo(const SecondData &message)
{
    // This sets inOrdering on the way and handles its own errors, so the display ends in inPaying
    // even when the payload could not be read, with the earlier order still in place.
    receiveOrderInfo(message);
    state.step = SecondSteps::inPaying;
}

void SecondscreenController::receivePaymentSuccessInfo(const SecondData &message)
{
    state.step = SecondSteps::paidCompleted;
    try {
        const SecondPaymentData payment = payloadOf<SecondPaymentData>(message);
        if (!payment.saleOrder)
            throw std::runtime_error("the paid message has no saleOrder");
        state.saleOrder = *payment.saleOrder;
        state.paymentItems = payment.paymentItems.value_or(QList<SecondPaymentActivityDTO>());
        state.paymentItemCount = 0;
        state.paymentItemCount = int(state.paymentItems.value().size());
    } catch (const std::exception &error) {
        logFailure("receivePaymentSuccessInfo", error);
    }
}

void SecondscreenController::receiveAccSettingsInfo(const SecondData &message)
{
    try {
        state.accSetting = payloadOf<AccInformationSetting>(message);
    } catch (const std::exception &error) {
        logFailure("receiveAccSettingsInfo", error);
    }
}

void SecondscreenController::paymentUrlInfo(const SecondData &message)
{
    try {
        // Data before step: the view opens with the new data, and a payload that fails to decode
        // leaves the step alone.
        state.paymentUrlData = payloadOf<SecondPaymentUrlData>(message);
        state.step = SecondSteps::paymentUrl;
    } catch (const std::exception &error) {
        logFailure("paymentUrlInfo", error);
    }
}

QCoro::Task<> SecondscreenController::loadData()
{
    QPointer<SecondscreenController> self(this);
    try {
        co_await loadCacheProfile();
        if (self)
            co_await self->loadCacheImages();
    } catch (const std::exception &error) {
        logE(QStringLiteral("Error in receiveData: ") + QString::fromUtf8(error.what()));
        logE(QStringLiteral("Stack trace: "));
    }
}

QCoro::Task<> SecondscreenController::loadCacheProfile()
{
    QPointer<SecondscreenController> self(this);
    try {
        const std::optional<QString> settings =
            co_await Storage::instance().getString(QStringLiteral("brannix_local_settings"));
        const std::optional<QString> locale =
            co_await Storage::instance().getString(QStringLiteral("brannix_locale"));
        if (!self || !settings || settings->isEmpty())
            co_return;
        const LocalSetting setting = LocalSetting::fromJson(PosJson::parse(settings->toUtf8()));
        SecondProfileData profile;
        profile.deptName = setting.deptName;
        profile.locale = locale;
        self->changeProfile(profile);
    } catch (const std::exception &error) {
        logFailure("loadCacheProfile", error);
    }
}

QCoro::Task<> SecondscreenController::loadCacheImages()
{
    QPointer<SecondscreenController> self(this);
    std::optional<QString> text;
    try {
        text = co_await Storage::instance().getString(imagesKey);
    } catch (const std::exception &error) {
        logFailure("loadCacheImages", error);
        co_return;
    }
    if (!self)
        co_return;
    state.logoUrl = QString();
    if (!text || text->isEmpty())
        co_return;
    try {
        const ImageListEntity list = ImageListEntity::fromJson(PosJson::parse(text->toUtf8()));
        if (!list.data)
            throw std::runtime_error("the image list has no data");
        QString logo;
        bool logoFound = false;
        QList<DisplayImage> adverts;
        for (const ImageInfoEntity &image : *list.data) {
            // A missing type becomes -1 and is skipped; passed through orZero it would count as 0,
            // which means the logo. Type 1 is an advert.
            const double type = image.metaType ? JsonNumbers::orZero(image.metaType) : -1;
            if (type != 0 && type != 1)
                continue;
            const QString address = image.metaId.value_or(QString());
            const bool isLogo = type == 0;
            if (isLogo && logoFound)
                continue;
            // Marked as found before the address is checked, so the first logo entry decides: if
            // its address is refused, a second logo is not tried and none is shown.
            logoFound = logoFound || isLogo;
            if (!isHttpsAddress(address)) {
                logE(QStringLiteral("Customer display: an image that is no https address was "
                                    "skipped"));
                continue;
            }
            if (isLogo)
                logo = address;
            else
                adverts.append({address, false});
        }
        state.logoUrl = logo;
        // The built-in picture leads the carousel only when there are adverts, so two adverts give
        // three pages. The carousel draws an empty list as the built-in picture alone.
        if (!adverts.isEmpty())
            adverts.prepend({builtInPicturePath(), true});
        // The plain list goes in before the count, because the count is the property that
        // announces the change; passing through 0 announces a list of equal length too.
        imageList = adverts;
        state.imageCount = 0;
        state.imageCount = int(imageList.size());
    } catch (const std::exception &error) {
        logFailure("loadCacheImages", error);
    }
}

void SecondscreenController::changeProfile(const SecondProfileData &profile)
{
    state.deptName = QString();
    if (profile.deptName && !profile.deptName->isEmpty())
        state.deptName = *profile.deptName;
    if (!profile.locale || profile.locale->isEmpty())
        return;
    // The current language is brought to its present code before comparing, so a display running
    // under "iw" is not switched again by a profile that says "he".
    const QString current = presentLanguage(Texts::languageOf(Texts::currentLocale()));
    if (current == *profile.locale)
        return;
    Texts::setCurrentLocale(Texts::languageOf(*profile.locale));
    // Raised after the locale is set, so whoever reacts to it looks up texts in the new language.
    state.languageVersion = state.languageVersion.value() + 1;
}

QString SecondscreenController::getCurrencySymbol() const
{
    return NumberDisplay::currencySymbol(int(state.accSetting.value().currency.value_or(0)));
}

QString SecondscreenController::formatMoneyWithCurrency(std::optional<double> amount) const
{
    const QString text = NumberDisplay::toDecimal(amount.value_or(0), 2);
    const QString symbol = getCurrencySymbol();
    const std::optional<qint64> format = state.accSetting.value().currencyFormat;
    // Formats 0 to 3 place the symbol: with € and 12.50 they give €12.50, 12.50€, € 12.50 and
    // 12.50 €. A missing or other format takes the default, which writes a dollar sign whatever
    // the currency setting is.
    switch (format.value_or(-1)) {
    case 0:
        return symbol + text;
    case 1:
        return text + symbol;
    case 2:
        return symbol + QLatin1Char(' ') + text;
    case 3:
        return text + QLatin1Char(' ') + symbol;
    default:
        return QLatin1Char('$') + text;
    }
}

QString SecondscreenController::builtInPicturePath()
{
    return QStringLiteral("assets/images/") + FlavorService::flavor()
        + QStringLiteral("/customer_facing_display.png");
}
