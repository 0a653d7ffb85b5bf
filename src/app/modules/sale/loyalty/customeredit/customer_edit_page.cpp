#include "customer_edit_page.h"

#include "config/config_x_service.h"
#include "core/main_window.h"
#include "core/navigator.h"
#include "core/screen_units.h"
#include "core/theme/app_styles.h"
#include "global_widgets/buttons/app_button.h"
#include "global_widgets/buttons/status_widgets.h"
#include "global_widgets/date_field/date_field.h"
#include "global_widgets/input/app_input_field.h"
#include "global_widgets/phone_input/phone_input.h"
#include "modules/sale/finalisetakings/takings_page_frame.h"
#include "modules/sale/loyalty/customeredit/customer_edit_controller.h"
#include "modules/sale/loyalty/held_task.h"
#include "modules/sale/loyalty/member_join_widgets.h"

#include "utils/text_tables.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QPointer>
#include <QRadioButton>
#include <QScrollArea>
#include <QVBoxLayout>

#include <any>

namespace {
namespace customer_edit_page {

QLabel *heading(const char *key)
{
    auto *label = new QLabel(Texts::lookup(QString::fromLatin1(key)));
    TextStyleExtension::hint(AppTextStyle::smallRegular()).applyTo(label);
    return label;
}

// A labelled input over its share of a row.
QWidget *labelled(const char *key, QWidget *input)
{
    auto *box = new QWidget;
    auto *column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(4);
    column->addWidget(heading(key));
    column->addWidget(input);
    return box;
}

AppInputField *textInput(const char *key, QString *bound, bool enabled = true)
{
    GenericTextfieldSettings settings;
    settings.initialText = *bound;
    settings.hintText = Texts::lookup(QString::fromLatin1(key));
    settings.enabled = enabled;
    settings.onChanged = [bound](const QString &text) { *bound = text; };
    auto *field = new AppInputField(InputFields::text, std::move(settings));
    field->setObjectName(QString::fromLatin1(key));
    return field;
}

struct Share {
    QWidget *widget;
    int stretch;
};

QHBoxLayout *row(std::initializer_list<Share> shares)
{
    auto *line = new QHBoxLayout;
    line->setSpacing(16);
    for (const Share &share : shares)
        line->addWidget(share.widget, share.stretch);
    return line;
}

QFrame *divider()
{
    return TakingsPageFrame::rule(nullptr);
}

} // namespace customer_edit_page
} // namespace

using namespace customer_edit_page;

CustomerEditPage::CustomerEditPage(std::shared_ptr<CustomerEditController> controller, QWidget *parent)
    : QWidget(parent)
    , m_controller(std::move(controller))
{
    setObjectName(QStringLiteral("customerEditPage"));
    const bool mobile = ScreenUnits::instance()->isMobile();
    QPointer<CustomerEditPage> self(this);
    m_controller->leave = [self](CustomerBrief saved) {
        if (self)
            self->leave(std::move(saved));
    };
    const char *title = m_controller->fromAdd ? "customer_add" : "customer_edit";
    QWidget *bar = TakingsPageFrame::appBar(Texts::lookup(QString::fromLatin1(title)), [self] {
        if (self)
            self->leave({});
    });
    auto *scroll = new QScrollArea;
    scroll->setObjectName(QStringLiteral("customerEditScroll"));
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidget(buildForm(mobile));
    TakingsPageFrame::install(this, bar, scroll);
}

QWidget *CustomerEditPage::buildForm(bool mobile)
{
    CustomerEditController &c = *m_controller;
    CustomerEditState &s = c.state;
    auto *form = new QWidget;
    form->setObjectName(QStringLiteral("customerEditForm"));
    auto *column = new QVBoxLayout(form);
    const int side = mobile ? 10 : qRound(ScreenUnits::w(180));
    column->setContentsMargins(side, qRound(ScreenUnits::h(8)), side, qRound(ScreenUnits::h(16)));
    column->setSpacing(12);

    if (!s.identityCode.value().isEmpty()) {
        auto *code = new QLabel(Texts::lookup(QStringLiteral("customer_code")) + QStringLiteral("  ") + s.identityCode.value());
        code->setObjectName(QStringLiteral("identityCode"));
        code->setWordWrap(true);
        code->setMaximumHeight(code->fontMetrics().lineSpacing() * 2 + 4);
        AppTextStyle::normalMedium().applyTo(code);
        column->addWidget(code);
        column->addWidget(divider());
    }

    AppDateFieldSettings day;
    day.value = s.birthday.value();
    day.showCalendarIcon = true;
    day.expand = true;
    auto birthdayField = std::make_shared<QPointer<AppDateField>>();
    day.onChanged = [&s, birthdayField](const QDateTime &chosen) {
        s.birthday = chosen;
        if (*birthdayField)
            (*birthdayField)->setValue(chosen);
    };
    auto *birthday = new AppDateField(std::move(day));
    birthday->setObjectName(QStringLiteral("birthday"));
    *birthdayField = birthday;

    column->addLayout(row({{labelled("cus_name", textInput("cus_name", &c.inputs.name)), 7},
                           {labelled("birthday", birthday), 5}}));
    column->addLayout(row({{labelled("address", textInput("address", &c.inputs.address)), 7},
                           {labelled("postcode", textInput("postcode", &c.inputs.postCode)), 5}}));
    column->addLayout(row({{labelled("suburb", textInput("suburb", &c.inputs.suburb)), 1},
                           {labelled("state", textInput("state", &c.inputs.state)), 1},
                           {labelled("country", textInput("country", &c.inputs.country)), 1}}));

    m_types = new QComboBox;
    m_types->setObjectName(QStringLiteral("cusTypes"));
    m_prices = new QComboBox;
    m_prices->setObjectName(QStringLiteral("priceLists"));
    for (QComboBox *box : {m_types, m_prices}) {
        box->setMinimumHeight(mobile ? 40 : qRound(ScreenUnits::h(48)));
        box->setStyleSheet(QStringLiteral("QComboBox { border: 1px solid %1; border-radius: 4px; padding: 0 10px;"
                                          " background: %2; color: %3; }")
                               .arg(AppColorStyle::line().name(), AppColorStyle::surface().name(),
                                    AppColorStyle::onBackground().name()));
        AppTextStyle::normalRegular().applyTo(box);
    }
    fillCustomerTypes();
    fillPriceLists();
    m_typesChanged = s.cusTypes.addNotifier([this] { fillCustomerTypes(); });
    m_pricesChanged = s.priceLists.addNotifier([this] { fillPriceLists(); });
    connect(m_types, &QComboBox::activated, this,
            [this](int index) { m_controller->state.cusTypeCode = m_types->itemData(index).toString(); });
    connect(m_prices, &QComboBox::activated, this,
            [this](int index) { m_controller->state.priceID = m_prices->itemData(index).toLongLong(); });
    column->addLayout(row({{labelled("cus_type_list", m_types), 1}, {labelled("cus_price_list", m_prices), 1}}));

    const bool walkIn = s.isDefaultCustomer.value();
    PhoneInputSettings phone;
    phone.countries = CustomerEditController::mobileAvailableCountries();
    phone.value = s.phoneNumber.value();
    phone.readOnly = walkIn;
    phone.onScreenKeyboard = configXService().customKeyboardEnabled;
    phone.onChanged = [&s](const PhoneValue &value) { s.phoneNumber = value; };
    m_phone = new PhoneInput(std::move(phone));
    c.validateForm = [phoneInput = QPointer<PhoneInput>(m_phone)] { return phoneInput && phoneInput->validate(); };
    QWidget *email = textInput("email", &c.inputs.email, !walkIn);
    if (!mobile)
        column->addLayout(row({{labelled("mobile", m_phone), 1}, {labelled("email", email), 1}}));
    else if (!walkIn) {
        column->addWidget(labelled("mobile", m_phone));
        column->addWidget(labelled("email", email));
    } else {
        // The walk-in customer's contacts are not shown on a phone.
        column->addWidget(m_phone);
        column->addWidget(email);
        m_phone->hide();
        email->hide();
        c.validateForm = {};
    }

    if (!walkIn && !s.isMember.value())
        column->addWidget(buildMemberSection(mobile));

    column->addWidget(divider());
    column->addLayout(row({{labelled("Dept_Tax_No", textInput("Dept_Tax_No", &c.inputs.abn)), 1},
                           {labelled("contact_name", textInput("contact_name", &c.inputs.contactName)), 1}}));
    column->addWidget(labelled("notes", textInput("notes", &c.inputs.notes)));

    AppButtonSettings save;
    save.text = Texts::lookup(QStringLiteral("save"));
    save.width = ScreenUnits::w(200);
    save.height = mobile ? 40 : ScreenUnits::h(48);
    const std::weak_ptr<CustomerEditController> weak = m_controller;
    save.onPressed = [weak] {
        if (const auto controller = weak.lock())
            LoyaltyTasks::startHeld(controller, controller->onSave());
    };
    auto *saveButton = new AppButton(Buttons::primary, std::move(save));
    saveButton->setObjectName(QStringLiteral("save"));
    column->addWidget(saveButton, 0, Qt::AlignHCenter);
    column->addStretch(1);
    // A tap beside the inputs takes the keyboard away.
    form->setFocusPolicy(Qt::ClickFocus);
    return form;
}

QWidget *CustomerEditPage::buildMemberSection(bool mobile)
{
    CustomerEditController &c = *m_controller;
    CustomerEditState &s = c.state;
    auto *section = new QWidget;
    section->setObjectName(QStringLiteral("memberSection"));
    auto *column = new QVBoxLayout(section);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(10);
    auto *toggle = new QCheckBox(Texts::lookup(QStringLiteral("register_member")));
    toggle->setObjectName(QStringLiteral("register_member"));
    toggle->setChecked(s.registerMember.value());
    AppTextStyle::normalMedium().applyTo(toggle);
    connect(toggle, &QCheckBox::toggled, this, [this](bool on) { m_controller->state.registerMember = on; });
    column->addWidget(toggle);

    m_memberDetails = new QWidget;
    m_memberDetails->setObjectName(QStringLiteral("memberDetails"));
    auto *details = new QVBoxLayout(m_memberDetails);
    details->setContentsMargins(0, 0, 0, 0);
    details->setSpacing(10);
    details->addWidget(divider());

    QBoxLayout *choice = MemberJoinWidgets::registerTypeChoice(m_memberDetails, s.registerType, mobile,
                                                               qRound(ScreenUnits::w(300)));
    details->addLayout(choice);

    auto *codeRow = new QWidget;
    auto *codeLine = new QHBoxLayout(codeRow);
    codeLine->setContentsMargins(0, 0, 0, 0);
    codeLine->addWidget(textInput("sms_code", &c.inputs.verifyCode), 1);
    const std::weak_ptr<CustomerEditController> weak = m_controller;
    CountdownTimerView *send = MemberJoinWidgets::sendCodeButton([weak](bool counting) {
        const auto controller = weak.lock();
        return controller && controller->sendCodeTapped(counting);
    });
    codeLine->addWidget(send);
    details->addWidget(labelled("sms_code", codeRow));
    details->addWidget(labelled("guest_card_id", textInput("guest_card_id", &c.inputs.cardCode)));
    column->addWidget(m_memberDetails);

    m_memberDetails->setVisible(s.registerMember.value());
    m_registerChanged = s.registerMember.addNotifier(
        [this] { m_memberDetails->setVisible(m_controller->state.registerMember.value()); });
    return section;
}

void CustomerEditPage::fillCustomerTypes()
{
    CustomerEditState &s = m_controller->state;
    m_types->clear();
    m_types->addItem(QString(), QString());
    for (const CustypeBrief &type : s.cusTypes.value()) {
        const QString code = type.cusTypeCode.value_or(QString());
        if (code.isEmpty())
            continue;
        const QString name = type.cusTypeName.value_or(QString());
        m_types->addItem(name.isEmpty() ? code : name, code);
    }
    const int at = m_types->findData(s.cusTypeCode.value());
    if (at < 0)
        s.cusTypeCode = QString();
    m_types->setCurrentIndex(std::max(at, 0));
}

void CustomerEditPage::fillPriceLists()
{
    CustomerEditState &s = m_controller->state;
    m_prices->clear();
    m_prices->addItem(QString(), qint64(0));
    for (const SellPriceMainBrief &list : s.priceLists.value()) {
        if (!list.priceID)
            continue;
        const QString name = list.pricelistName.value_or(QString());
        m_prices->addItem(name.isEmpty() ? QString::number(*list.priceID) : name, *list.priceID);
    }
    const int at = m_prices->findData(s.priceID.value());
    if (at < 0)
        s.priceID = 0;
    m_prices->setCurrentIndex(std::max(at, 0));
}

void CustomerEditPage::leave(std::any result)
{
    if (Navigator *routes = TakingsPageFrame::navigatorOf(this))
        routes->removePage(this, std::move(result));
}
