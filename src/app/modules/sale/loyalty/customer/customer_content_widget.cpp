#include "customer_content_widget.h"

#include "core/screen_units.h"
#include "core/theme/app_styles.h"
#include "global_widgets/buttons/app_button.h"
#include "global_widgets/dialog/app_dialog.h"
#include "utils/text_tables.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

CustomerContentWidget::CustomerContentWidget(CustomerItem currentItem, std::optional<MemberDetailDTO> memberInfo,
                                             bool fromDialog, bool orderSelected, bool selectEnable, QWidget *parent)
    : QWidget(parent)
    , m_item(std::move(currentItem))
    , m_memberInfo(std::move(memberInfo))
{
    setObjectName(QStringLiteral("CustomerContentWidget"));
    const QSize window = ScreenUnits::instance()->windowSize();
    setMinimumWidth(qMin(qRound(ScreenUnits::w(520)), window.width() - 32));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(24, 20, 24, 16);
    column->setSpacing(12);
    auto *name = new QLabel(m_item.customerName.value_or(QString()), this);
    name->setObjectName(QStringLiteral("customerName"));
    name->setWordWrap(true);
    AppTextStyle::largeSemibold().applyTo(name);
    column->addWidget(name);
    auto *grid = new QGridLayout;
    grid->setHorizontalSpacing(16);
    grid->setVerticalSpacing(8);
    const struct {
        const char *key;
        const char *objectName;
        std::optional<QString> value;
    } rows[] = {{"customer_code", "customerCode", m_item.customerCode},
                {"member_code", "memberCode", m_item.memberCode},
                {"mobile", "mobile", m_item.mobile},
                {"email", "email", m_item.email}};
    int at = 0;
    for (const auto &row : rows) {
        auto *key = new QLabel(Texts::lookup(QString::fromLatin1(row.key)), this);
        AppTextStyle::normalRegular().withColor(AppColorStyle::hint()).applyTo(key);
        auto *value = new QLabel(row.value.value_or(QString()), this);
        value->setObjectName(QString::fromLatin1(row.objectName));
        value->setTextInteractionFlags(Qt::TextSelectableByMouse);
        value->setWordWrap(true);
        AppTextStyle::normalMedium().applyTo(value);
        grid->addWidget(key, at, 0, Qt::AlignLeft | Qt::AlignTop);
        grid->addWidget(value, at, 1);
        ++at;
    }
    grid->setColumnStretch(1, 1);
    column->addLayout(grid);
    if (!fromDialog)
        return;
    column->addSpacing(8);
    auto *buttons = new QHBoxLayout;
    buttons->setSpacing(12);
    buttons->addStretch(1);
    struct Choice {
        const char *key;
        std::optional<bool> answer;
        Buttons kind;
        bool shown;
    };
    const Choice choices[] = {{"cancel", std::nullopt, Buttons::secondary, true},
                              {"select", true, Buttons::primary, !orderSelected && selectEnable},
                              {"remove_select", false, Buttons::primary, orderSelected}};
    for (const Choice &choice : choices) {
        if (!choice.shown)
            continue;
        AppButtonSettings settings;
        settings.text = Texts::lookup(QString::fromLatin1(choice.key));
        settings.padding = QMargins(20, 0, 20, 0);
        settings.onPressed = [this, answer = choice.answer] {
            if (answer)
                DialogHandle::of(this).close(*answer);
            else
                DialogHandle::of(this).close();
        };
        auto *button = new AppButton(choice.kind, settings, this);
        button->setObjectName(QString::fromLatin1(choice.key));
        buttons->addWidget(button);
    }
    column->addLayout(buttons);
}

QCoro::Task<std::optional<bool>> CustomerContentWidget::show(CustomerItem item,
                                                             std::optional<MemberDetailDTO> memberInfo,
                                                             bool orderSelected)
{
    auto *panel = new CustomerContentWidget(std::move(item), std::move(memberInfo), true, orderSelected);
    const std::any answer = co_await AppDialog::showSystemDialog(panel, AppColorStyle::backgroundNormal());
    if (const bool *chosen = std::any_cast<bool>(&answer))
        co_return *chosen;
    co_return std::nullopt;
}
