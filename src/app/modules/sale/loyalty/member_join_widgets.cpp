/*
 * Creates the choice between mobile and e-mail registration and the button that asks for a code.
 * The choice writes the selected type into a property owned by the caller, and the button asks a
 * callback of the caller whether its countdown may start. Neither function keeps anything of its
 * own after it returns.
 */
#include "member_join_widgets.h"

#include "core/theme/app_styles.h"
#include "global_widgets/buttons/status_widgets.h"
#include "modules/sale/loyalty/member_join.h"

#include "utils/text_tables.h"

#include <QBoxLayout>
#include <QButtonGroup>
#include <QPointer>
#include <QRadioButton>

namespace MemberJoinWidgets {

// registerType is captured by reference in the connections, so it must live as long as owner,
// whose destruction ends them.
QBoxLayout *registerTypeChoice(QWidget *owner, QProperty<QString> &registerType, bool mobile, int firstWidth)
{
    auto *choice = mobile ? static_cast<QBoxLayout *>(new QVBoxLayout) : new QHBoxLayout;
    auto *group = new QButtonGroup(owner);
    struct Option {
        const char *key;
        QString value;
    };
    bool first = true;
    for (const Option &option :
         {Option{"register_as_mobile", MemberJoin::byMobile}, Option{"register_as_email", MemberJoin::byEmail}}) {
        auto *radio = new QRadioButton(Texts::lookup(QString::fromLatin1(option.key)));
        radio->setObjectName(QString::fromLatin1(option.key));
        // Set before the connection is made, so showing the current type does not write it back to
        // the property.
        radio->setChecked(registerType.value() == option.value);
        AppTextStyle::normalRegular().applyTo(radio);
        // A fixed width applies to the first button when the two stand side by side; stacked
        // buttons ignore it.
        if (first && !mobile && firstWidth > 0)
            radio->setFixedWidth(firstWidth);
        first = false;
        group->addButton(radio);
        // Changing the choice toggles two buttons, one off and one on. Reacting to the one
        // switched on writes the property once.
        QObject::connect(radio, &QRadioButton::toggled, owner, [&registerType, value = option.value](bool on) {
            if (on)
                registerType = value;
        });
        choice->addWidget(radio);
    }
    choice->addStretch(1);
    return choice;
}

CountdownTimerView *sendCodeButton(std::function<bool(bool counting)> tapped, QWidget *parent)
{
    // onTap needs the view, yet the settings holding onTap must exist before the view does. The
    // shared pointer is captured empty and filled after construction; until then, or once the view
    // is gone, the tap counts as not counting.
    auto view = std::make_shared<QPointer<CountdownTimerView>>();
    CountdownSettings countdown;
    countdown.label = Texts::lookup(QStringLiteral("send_code"));
    countdown.idleColor = AppColorStyle::primary();
    countdown.countingColor = AppColorStyle::hint();
    countdown.onTap = [view, tapped = std::move(tapped)] { return tapped(*view && (*view)->isCounting()); };
    auto *send = new CountdownTimerView(std::move(countdown), parent);
    send->setObjectName(QStringLiteral("send_code"));
    *view = send;
    return send;
}

} // namespace MemberJoinWidgets
