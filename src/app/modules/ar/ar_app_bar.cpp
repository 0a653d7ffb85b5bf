/*
 * Builds a coloured page header with a back button and a title, and puts it above a page's body.
 * make() comes first and returns the bar with its row; frame() and addRefresh() then work on those
 * two pointers, which copies of the ArAppBar share.
 */
#include "ar_app_bar.h"

#include "core/screen_units.h"
#include "core/theme/app_styles.h"
#include "global_widgets/buttons/app_button.h"
#include "global_widgets/buttons/qiv_scaffold.h"
#include "modules/ar/ar_icons.h"
#include "modules/framework/login/login_icons.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

ArAppBar ArAppBar::make(const QWidget *, const QString &title, std::function<void()> onBack)
{
    ArAppBar made;
    // Has no parent yet; it is passed on to a scaffold in frame().
    made.bar = new QWidget;
    // A plain child widget doesn't fill its background by itself; without this the palette colour
    // below wouldn't show.
    made.bar->setAutoFillBackground(true);
    QPalette palette = made.bar->palette();
    palette.setColor(QPalette::Window, AppColorStyle::primary());
    made.bar->setPalette(palette);
    made.bar->setMinimumHeight(ScreenUnits::instance()->isMobile() ? 52 : qRound(ScreenUnits::h(56)));
    made.row = new QHBoxLayout(made.bar);
    made.row->setContentsMargins(4, 4, 12, 4);
    made.row->setSpacing(8);
    auto *back = new LoginIconButton(LoginIcon::back, 22, AppColorStyle::onPrimary(), made.bar);
    back->setObjectName(QStringLiteral("back"));
    QObject::connect(back, &QAbstractButton::clicked, back, std::move(onBack));
    made.row->addWidget(back);
    auto *label = new QLabel(title, made.bar);
    label->setObjectName(QStringLiteral("title"));
    // A phone's bar keeps room for the actions: a long title wraps.
    const bool mobile = ScreenUnits::instance()->isMobile();
    (mobile ? AppTextStyle::normalSemibold() : AppTextStyle::largeSemibold())
        .withColor(AppColorStyle::onPrimary())
        .applyTo(label);
    label->setWordWrap(mobile);
    // The title takes all the spare width, which pushes widgets added later to the right end.
    made.row->addWidget(label, 1);
    return made;
}

void ArAppBar::frame(QWidget *page, QWidget *body) const
{
    QivScaffoldSettings settings;
    settings.appBar = bar;
    settings.backgroundColor = AppColorStyle::backgroundNormal();
    // Installs the page's layout, so the page must not have one yet.
    auto *column = new QVBoxLayout(page);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(new QivScaffold(body, settings, page));
}

QWidget *ArAppBar::addRefresh(std::function<void()> onPressed) const
{
    AppButtonSettings reload;
    reload.icon = ArIcons::refresh(22, AppColorStyle::onPrimary());
    reload.width = 44;
    reload.height = 44;
    // Half of the 44 side, which makes the button's shape a circle.
    reload.radius = 22;
    reload.backgroundColor = Qt::transparent;
    reload.onPressed = std::move(onPressed);
    auto *refresh = new AppButton(Buttons::thirdly, reload, bar);
    refresh->setObjectName(QStringLiteral("refresh"));
    // Appended after the stretched title, so repeated additions line up from left to right at the
    // bar's end.
    row->addWidget(refresh);
    return refresh;
}
