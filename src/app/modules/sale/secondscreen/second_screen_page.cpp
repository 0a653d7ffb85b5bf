#include "second_screen_page.h"

#include "core/theme/app_styles.h"
#include "flavor_service.h"

#include <QLabel>
#include <QVBoxLayout>

SecondScreenPage::SecondScreenPage(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("secondScreenPage"));
    auto *column = new QVBoxLayout(this);
    auto *title = new QLabel(FlavorService::getAppTitle().trimmed(), this);
    title->setObjectName(QStringLiteral("welcomeTitle"));
    title->setAlignment(Qt::AlignCenter);
    AppTextStyle::h1().applyTo(title);
    column->addWidget(title);
}
