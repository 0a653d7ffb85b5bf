#pragma once

#include "global_widgets/phone_input/phone_number.h"

#include "data/basic/custype_brief.h"
#include "data/products/sell_price_main_brief.h"

#include <QDateTime>
#include <QList>
#include <QObject>
#include <QProperty>
#include <QString>

#include <optional>

// What the customer edit form shows and edits.
class CustomerEditState : public QObject {
    Q_OBJECT
public:
    QProperty<QString> customerCode;
    QProperty<QString> customerName;
    // "+61" when the customer has none.
    QProperty<QString> region;
    QProperty<QString> mobile;
    QProperty<QString> email;
    QProperty<std::optional<QDateTime>> birthday;
    QProperty<QString> address;
    QProperty<QString> postCode;
    QProperty<QString> suburb;
    QProperty<QString> state;
    QProperty<QString> country;
    QProperty<QString> abn;
    QProperty<QString> contactName;
    QProperty<QString> notes;
    QProperty<QString> identityCode;
    // Empty: none.
    QProperty<QString> cusTypeCode;
    // 0: none.
    QProperty<qint64> priceID{0};
    QProperty<std::optional<PhoneValue>> phoneNumber;
    QProperty<bool> mobileValid{false};
    QProperty<bool> isMember{false};
    QProperty<bool> isDefaultCustomer{false};
    QProperty<bool> registerMember{false};
    // "mobile" or "email".
    QProperty<QString> registerType{QStringLiteral("mobile")};
    QProperty<QList<SellPriceMainBrief>> priceLists;
    QProperty<QList<CustypeBrief>> cusTypes;
    QProperty<bool> saving{false};
};
