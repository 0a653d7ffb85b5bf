/*
 * Runs the customer form from loading to saving. start() fills the observable state from the
 * customer and copies the text fields into inputs; loadLists() then adds the price lists and
 * customer types and settles the chosen ones. From there typed text is read from inputs, while
 * choices and the phone number are read from state. onSave() checks the permission and the form,
 * joins the membership if asked, stores the record and hands the result to leave.
 */
#include "customer_edit_controller.h"

#include "config/config_x_service.h"
#include "core/save_guard.h"
#include "global_widgets/dialog/app_dialog.h"
#include "modules/sale/loyalty/loading_scope.h"
#include "modules/sale/loyalty/loyalty_text.h"

#include "common/clock.h"
#include "dataservices/cus_type_data_service.h"
#include "dataservices/customer_data_service.h"
#include "services/price_calculator/data/sell_pricing_data_service.h"
#include "utils/text_tables.h"

void CustomerEditController::start(const CustomerEditArgs &args)
{
    if (args.customer)
        m_item = *args.customer;
    // Without a customer the form is adding a new one.
    fromAdd = !m_item;
    if (m_item) {
        const QString walkIn = configXService().defaultCustomerCode;
        // An empty configured code must not match, or a customer without a code would count as the
        // walk-in customer.
        state.isDefaultCustomer =
            m_item->isWalkIn() || (!walkIn.isEmpty() && LoyaltyText::orEmpty(m_item->customerCode) == walkIn);
    }
    initDataPage(m_item);
    // Copied after initDataPage, which sets these values. The mobile is not among them, because
    // the number is kept in state.phoneNumber.
    inputs.name = state.customerName.value();
    inputs.address = state.address.value();
    inputs.email = state.email.value();
    inputs.postCode = state.postCode.value();
    inputs.suburb = state.suburb.value();
    inputs.state = state.state.value();
    inputs.country = state.country.value();
    inputs.abn = state.abn.value();
    inputs.contactName = state.contactName.value();
    inputs.notes = state.notes.value();
}

// Without an item every field is read from a blank one, so the form is fully reset rather than
// left with earlier values.
void CustomerEditController::initDataPage(const std::optional<CustomerItem> &item)
{
    using LoyaltyText::orEmpty;
    const CustomerItem none;
    const CustomerItem &from = item ? *item : none;
    state.customerCode = orEmpty(from.customerCode);
    state.customerName = orEmpty(from.customerName);
    state.email = orEmpty(from.email);
    state.mobile = orEmpty(from.mobile);
    state.address = orEmpty(from.address);
    state.postCode = orEmpty(from.postCode);
    state.suburb = orEmpty(from.suburb);
    state.state = orEmpty(from.state);
    state.country = orEmpty(from.country);
    state.abn = orEmpty(from.abn);
    state.contactName = orEmpty(from.contactName);
    state.identityCode = orEmpty(from.identityCode);
    state.notes = orEmpty(from.notes);
    state.birthday = from.birthday;
    // The default applies to the shown region only; parseStored below gets the region as stored,
    // which may be empty.
    state.region = from.region && !from.region->isEmpty() ? *from.region : QStringLiteral("+61");
    state.isMember = !orEmpty(from.memberCode).isEmpty();
    // Reads state.mobile, so it must come after that assignment.
    state.phoneNumber = PhoneNumbers::parseStored(orEmpty(from.region), state.mobile.value());
}

// The two lists load one after the other. The results are not tested, so the customer types are
// requested even when the price lists fail.
QCoro::Task<> CustomerEditController::loadLists()
{
    co_await setListAllPriceType();
    co_await setListAllCusType();
}

QCoro::Task<bool> CustomerEditController::setListAllPriceType()
{
    SellPricingDataService pricing;
    const ApiResponse<QList<SellPriceMainBrief>> answer = co_await pricing.listAllPricelist();
    if (!answer.isSuccess() || !answer.data) {
        QString reason = answer.message;
        co_await message(std::move(reason));
        co_return false;
    }
    // Fetched lists go behind the entries already present, and those marked invalid are left out.
    QList<SellPriceMainBrief> kept = state.priceLists.value();
    for (const SellPriceMainBrief &list : *answer.data)
        if (!list.invalid)
            kept.append(list);
    if (!kept.isEmpty()) {
        // A price list that is not offered stays unchosen.
        const qint64 wanted = m_item ? m_item->priceID.value_or(0) : 0;
        bool offered = false;
        for (const SellPriceMainBrief &list : kept)
            offered = offered || list.priceID.value_or(0) == wanted;
        // With 0 and 3 on offer, a customer on price list 7 gets 0. A new customer, or one without
        // a price list, also wants 0.
        state.priceID = offered ? wanted : 0;
    }
    // After the choice, so the form finds it among the choices it rebuilds.
    state.priceLists = kept;
    co_return true;
}

QCoro::Task<bool> CustomerEditController::setListAllCusType()
{
    CusTypeDataService types;
    const ApiResponse<QList<CustypeBrief>> answer = co_await types.queryListAsync({});
    if (!answer.isSuccess() || !answer.data) {
        QString reason = answer.message;
        co_await message(std::move(reason));
        co_return false;
    }
    QList<CustypeBrief> all = state.cusTypes.value();
    all.append(*answer.data);
    const QString wanted = m_item ? LoyaltyText::orEmpty(m_item->cusTypeCode) : QString();
    // An empty code is never matched, so a type without a code is not chosen for a customer who
    // has none.
    for (const CustypeBrief &type : *answer.data)
        if (!wanted.isEmpty() && LoyaltyText::orEmpty(type.cusTypeCode) == wanted)
            state.cusTypeCode = wanted;
    // Published after the choice, for the same reason as the price lists.
    state.cusTypes = all;
    co_return true;
}

QList<PhoneCountry> CustomerEditController::mobileAvailableCountries()
{
    return PhoneNumbers::countriesOf({QStringLiteral("CN"), QStringLiteral("AU"), QStringLiteral("NZ"),
                                      QStringLiteral("SG"), QStringLiteral("BD"), QStringLiteral("JP")});
}

// Uses the form's own check when one is set; without it the phone number alone decides.
bool CustomerEditController::formValid() const
{
    return validateForm ? validateForm() : MemberJoin::phoneAccepted(state.phoneNumber.value());
}

QCoro::Task<> CustomerEditController::tell(QString key)
{
    co_await MemberJoin::toast(toast, std::move(key));
}

bool CustomerEditController::mobileValidation()
{
    state.mobileValid = formValid();
    // The request is fixed to the mobile, so its e-mail is left empty.
    const QString refusal = MemberJoin::codeRequestRefusal(
        {MemberJoin::byMobile, state.phoneNumber.value(), state.mobileValid.value(), QString()});
    // This method is no coroutine: the toast runs on its own while the answer returns at once.
    if (!refusal.isEmpty())
        GuardedZone::start(tell(refusal));
    return refusal.isEmpty();
}

bool CustomerEditController::sendCodeTapped(bool counting)
{
    state.mobileValid = formValid();
    // By e-mail the code goes to the address: a number is not asked for.
    const MemberJoin::CodeRequest request{state.registerType.value(), state.phoneNumber.value(),
                                          state.mobileValid.value(), inputs.email};
    return MemberJoin::tapSendCode(request, counting, message, toast);
}

// Builds the record from the trimmed inputs and the choices in state. cusName, cellTel and email
// are assigned in every case, even if empty, because onSave reads them without testing for a
// value.
CustomerBrief CustomerEditController::buildRecord() const
{
    CustomerBrief record;
    // An existing customer keeps its ids and member code; for a new one they stay unset.
    if (m_item)
        record.clientCusID = m_item->clientCusId;
    record.cusCode = state.customerCode.value().trimmed();
    record.cusName = inputs.name.trimmed();
    record.cusTypeCode = state.cusTypeCode.value();
    record.customerType = QStringLiteral("03");
    if (const std::optional<QDateTime> birthday = state.birthday.value())
        record.birthday = MemberJoin::storedTime(*birthday);
    record.contactName = inputs.contactName.trimmed();
    const std::optional<PhoneValue> phone = state.phoneNumber.value();
    // Without a phone number both the region and the mobile are empty text, not missing.
    record.region = phone ? phone->dialCode : QString();
    record.cellTel = phone ? PhoneNumbers::storedMobile(*phone) : QString();
    record.email = inputs.email.trimmed();
    record.postCode = inputs.postCode.trimmed();
    record.suburb = inputs.suburb.trimmed();
    record.state = inputs.state.trimmed();
    record.country = inputs.country.trimmed();
    record.address = inputs.address.trimmed();
    record.abn = inputs.abn.trimmed();
    record.notes = inputs.notes.trimmed();
    record.priceID = state.priceID.value();
    if (m_item) {
        record.memberCode = m_item->memberCode;
        record.customerId = m_item->customerId;
    }
    record.relationDate = MemberJoin::storedTime(Clock::instance().nowLocal().date().startOfDay());
    return record;
}

QCoro::Task<> CustomerEditController::onSave()
{
    // Held across every wait below, so a second tap during a save ends here, and released on each
    // way out.
    const SaveGuard guard(state.saving);
    if (!guard)
        co_return;
    QString right = QStringLiteral("Pos_Customer");
    const bool permitted = co_await configXService().checkPermission(std::move(right));
    if (!permitted)
        co_return;
    state.mobileValid = formValid();
    // Built after the permission wait, so it holds what the form contains at that moment.
    CustomerBrief record = buildRecord();
    // Existing members and the walk-in customer never join, whatever the switch says.
    const bool joining = state.registerMember.value() && !state.isMember.value() && !state.isDefaultCustomer.value();
    const QString type = state.registerType.value();
    QString refusal;
    // The first rule that fails gives the one message shown. The mobile is required whenever
    // registerType is byMobile, while e-mail and code matter only when joining. After a successful
    // join the code is no longer asked for.
    if (record.cusName->isEmpty())
        refusal = QStringLiteral("please_input_customer_name");
    else if (!state.mobileValid.value())
        refusal = QStringLiteral("mobile_incorrect");
    else if (type == MemberJoin::byMobile && record.cellTel->isEmpty())
        refusal = QStringLiteral("please_input_mobile");
    else if (joining && type == MemberJoin::byEmail && record.email->isEmpty())
        refusal = QStringLiteral("please_input_email");
    else if (joining && !m_joined && inputs.verifyCode.trimmed().isEmpty())
        refusal = QStringLiteral("please_input_code");
    if (!refusal.isEmpty()) {
        co_await tell(refusal);
        co_return;
    }
    // m_joined outlives this call: if the join succeeds and the store fails, the next save skips
    // the join and reuses its answer.
    if (joining && !m_joined) {
        QString code = inputs.verifyCode.trimmed();
        QString card = inputs.cardCode.trimmed();
        // The record is passed on without a move because it is still needed for the store.
        m_joined = co_await MemberJoin::join(record, std::move(code), std::move(card), type, message);
    }
    // The codes from the join replace those taken from the customer.
    if (m_joined) {
        record.memberCode = m_joined->memberCode;
        record.customerId = m_joined->customerId;
    }
    QString key = QStringLiteral("save_customer_success");
    const std::optional<CustomerBrief> saved = co_await MemberJoin::store(std::move(record), std::move(key), message);
    // The page is left only with a stored record; after a failed store it stays open with its
    // inputs.
    if (saved && leave)
        leave(*saved);
}
