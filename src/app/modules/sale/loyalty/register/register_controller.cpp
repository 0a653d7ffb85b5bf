/*
 * Turns the registration form's state into a loyalty member: it checks the input, joins with the
 * typed code, then stores the answer on the customer's record. The send-code tap and the
 * registration both judge the form through codeRequest, so they look at the same values. A
 * successful join is kept in the controller between attempts.
 */
#include "register_controller.h"

#include "core/guarded_zone.h"
#include "core/save_guard.h"
#include "modules/sale/loyalty/loading_scope.h"
#include "modules/sale/loyalty/loyalty_text.h"

#include "dataservices/customer_data_service.h"
#include "utils/text_tables.h"

RegisterController::RegisterController(CustomerItem customer)
    : customerItem(std::move(customer))
{
    using LoyaltyText::orEmpty;
    state.phoneNumber = PhoneNumbers::parseStored(orEmpty(customerItem.region), orEmpty(customerItem.mobile));
    state.email = orEmpty(customerItem.email);
}

QList<PhoneCountry> RegisterController::mobileAvailableCountries()
{
    return PhoneNumbers::countriesOf(
        {QStringLiteral("CN"), QStringLiteral("AU"), QStringLiteral("NZ"), QStringLiteral("SG"), QStringLiteral("BD")});
}

bool RegisterController::formValid() const
{
    return validateForm ? validateForm() : MemberJoin::phoneAccepted(state.phoneNumber.value());
}

MemberJoin::CodeRequest RegisterController::codeRequest() const
{
    return {state.registerType.value(), state.phoneNumber.value(), formValid(), state.email.value()};
}

QCoro::Task<> RegisterController::tell(QString key)
{
    co_await MemberJoin::toast(toast, std::move(key));
}

bool RegisterController::sendCodeTapped(bool counting)
{
    return MemberJoin::tapSendCode(codeRequest(), counting, message, toast);
}

QCoro::Task<bool> RegisterController::onRegisterMember()
{
    // A named local, so it lives in the coroutine's frame across every co_await until the end; a
    // temporary would be gone before the first one.
    const SaveGuard guard(state.registering);
    if (!guard)
        co_return false;
    // Whichever way the code went, the join needs it.
    QString stop = MemberJoin::codeRequestRefusal(codeRequest());
    // Surrounding spaces are dropped, so a code of blanks counts as empty. The missing code is
    // told only when the request itself has no refusal.
    const QString code = verifyCode.trimmed();
    if (stop.isEmpty() && code.isEmpty())
        stop = QStringLiteral("please_input_code");
    if (!stop.isEmpty()) {
        co_await tell(stop);
        co_return false;
    }
    // The customer's own stored record, so that the fields the form does not
    // carry keep their values.
    CustomerBrief record;
    {
        // The braces end the loading scope with the lookup, before the join and its messages.
        LoadingScope loading;
        CustomerDataService customers;
        const QString id = LoyaltyText::orEmpty(customerItem.clientCusId);
        const ApiResponse<CustomerBrief> found = co_await customers.getByIdAsync(id);
        if (found.data)
            record = *found.data;
    }
    record.clientCusID = customerItem.clientCusId;
    record.cusCode = customerItem.customerCode;
    record.cusName = customerItem.customerName;
    const QString birthday = customerItem.parseBirthday();
    record.birthday = birthday.isEmpty() ? std::nullopt : std::optional<QString>(birthday);
    const std::optional<PhoneValue> phone = state.phoneNumber.value();
    // Without a phone number both parts are set to empty text, replacing what the looked-up record
    // held.
    record.region = phone ? phone->dialCode : QString();
    record.cellTel = phone ? PhoneNumbers::storedMobile(*phone) : QString();
    record.email = state.email.value().trimmed();
    record.postCode = customerItem.postCode;
    record.country = customerItem.country;
    record.state = customerItem.state;
    record.suburb = customerItem.suburb;
    record.address = customerItem.address;
    record.customerType = QStringLiteral("03");

    // After a failed store the next attempt skips this request and goes straight to storing. The
    // input checks above still run, so the code field must not be empty then either.
    if (!m_joined) {
        const QString type = state.registerType.value();
        QString noCard;
        m_joined = co_await MemberJoin::join(record, code, std::move(noCard), type, message);
    }
    if (!m_joined)
        co_return false;
    // Known only from the join's answer, so they are set after it and replace the values of the
    // looked-up record.
    record.memberCode = m_joined->memberCode;
    record.customerId = m_joined->customerId;
    QString key = QStringLiteral("register_member_success");
    const std::optional<CustomerBrief> saved = co_await MemberJoin::store(std::move(record), std::move(key), message);
    co_return saved.has_value();
}
