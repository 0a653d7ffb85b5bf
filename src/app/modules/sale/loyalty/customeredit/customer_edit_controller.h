#pragma once

#include "core/screen_controller_base.h"
#include "global_widgets/dialog/app_dialog.h"
#include "data/model/loyalty/customer_item.h"
#include "modules/sale/loyalty/customeredit/customer_edit_state.h"
#include "modules/sale/loyalty/member_join.h"
#include "routes/route_arguments.h"

#include "data/basic/customer_brief.h"

#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>

// The texts of the form's inputs, as typed.
struct CustomerEditInputs {
    QString name;
    QString address;
    QString email;
    QString verifyCode;
    QString cardCode;
    QString postCode;
    QString suburb;
    QString state;
    QString country;
    QString abn;
    QString contactName;
    QString notes;
};

// Adds or changes a local customer and, on request, joins it to the loyalty
// programme first. A join that succeeded is kept, so saving again after a
// failed local save does not join a second time.
class CustomerEditController : public ScreenControllerBase {
    Q_OBJECT
public:
    CustomerEditState state;
    CustomerEditInputs inputs;
    bool fromAdd = true;

    // Reads the customer; the lists load after, through loadLists.
    void start(const CustomerEditArgs &args);
    QCoro::Task<> loadLists();
    QCoro::Task<bool> setListAllPriceType();
    QCoro::Task<bool> setListAllCusType();

    static QList<PhoneCountry> mobileAvailableCountries();
    // The form's verdict; a toast names what is missing.
    bool mobileValidation();
    // A tap on "send_code": whether the countdown may run.
    bool sendCodeTapped(bool counting);
    QCoro::Task<> onSave();

    // The record a save writes, from the state and the inputs.
    CustomerBrief buildRecord() const;

    // The form's own check of the mobile input; unset, the value's lengths.
    std::function<bool()> validateForm;
    MemberJoin::Toast toast;
    MemberJoin::Notify message = [](QString text) { return AppDialog::showMessageDialog(std::move(text)); };
    // Closes the screen with the stored customer; set by the page.
    std::function<void(CustomerBrief)> leave;

private:
    void initDataPage(const std::optional<CustomerItem> &item);
    bool formValid() const;
    QCoro::Task<> tell(QString key);

    std::optional<CustomerItem> m_item;
    std::optional<MemberBrief> m_joined;
};
