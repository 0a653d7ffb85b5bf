/*
 * Builds the chrome of the takings pages from plain widgets and holds no state of its own. A page
 * makes its bar with appBar and hands it with its body to install, which puts both into one
 * scaffold filling the page. The remaining functions are independent helpers for navigation,
 * separator lines and dialogs.
 */
#include "takings_page_frame.h"

#include "common/service_locator.h"
#include "core/main_window.h"
#include "core/screen_units.h"
#include "core/theme/app_styles.h"
#include "global_widgets/buttons/app_button.h"
#include "global_widgets/buttons/qiv_scaffold.h"
#include "modules/framework/login/login_icons.h"
#include "modules/sale/home/sales_dialogs.h"

#include <QFrame>
#include <QVBoxLayout>

#include <QHBoxLayout>
#include <QLabel>

QWidget *TakingsPageFrame::appBar(const QString &title, std::function<void()> onBack,
                                  const Action &action)
{
    const bool mobile = ScreenUnits::instance()->isMobile();
    auto *bar = new QWidget;
    bar->setObjectName(QStringLiteral("takingsBar"));
    bar->setAutoFillBackground(true);
    QPalette palette = bar->palette();
    palette.setColor(QPalette::Window, AppColorStyle::primary());
    bar->setPalette(palette);
    // A fixed 52 on mobile; elsewhere 56 scaled to the screen's height. It is a minimum, so taller
    // content can still stretch the bar.
    bar->setMinimumHeight(mobile ? 52 : qRound(ScreenUnits::h(56)));
    auto *row = new QHBoxLayout(bar);
    row->setContentsMargins(4, 4, 16, 4);
    row->setSpacing(0);
    auto *back = new LoginIconButton(LoginIcon::back, 22, AppColorStyle::onPrimary(), bar);
    back->setObjectName(QStringLiteral("back"));
    // The callback moves into the lambda, and with the bar as context the connection ends when the
    // bar is destroyed. An empty onBack leaves the button without effect.
    QObject::connect(back, &QAbstractButton::clicked, bar, [onBack = std::move(onBack)] {
        if (onBack)
            onBack();
    });
    row->addWidget(back);
    auto *name = new QLabel(title, bar);
    name->setObjectName(QStringLiteral("title"));
    name->setAlignment(Qt::AlignCenter);
    AppTextStyle::largeSemibold().withColor(AppColorStyle::onPrimary()).applyTo(name);
    row->addWidget(name, 1);
    // The action's room is kept without one, so the title stays centred.
    const qreal actionWidth = mobile ? 88 : qMax<qreal>(88, ScreenUnits::w(100));
    if (action.text.isEmpty()) {
        row->addSpacing(qRound(actionWidth) - back->sizeHint().width());
        return bar;
    }
    AppButtonSettings settings;
    settings.text = action.text;
    settings.width = actionWidth;
    settings.height = 36;
    settings.radius = 8;
    settings.onPressed = action.onPressed;
    auto *button = new AppButton(Buttons::action, settings, bar);
    button->setObjectName(QStringLiteral("history"));
    row->addWidget(button);
    return bar;
}

Navigator *TakingsPageFrame::navigatorOf(const QWidget *page)
{
    // A page without a parent is its own window, so the cast gives null and the primary window is
    // asked instead. A null page takes the same way, and the result can still be null when there
    // is no primary window.
    auto *main = page ? qobject_cast<MainWindow *>(page->window()) : nullptr;
    if (!main)
        main = MainWindow::primary();
    return main ? main->navigator() : nullptr;
}

void TakingsPageFrame::install(QWidget *page, QWidget *bar, QWidget *body)
{
    QivScaffoldSettings frame;
    frame.appBar = bar;
    frame.backgroundColor = AppColorStyle::backgroundNormal();
    // The layout is set on the page itself, so the page must not have one yet: Qt refuses a second
    // layout on a widget.
    auto *column = new QVBoxLayout(page);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(new QivScaffold(body, frame, page));
}

QFrame *TakingsPageFrame::rule(QWidget *parent, bool vertical)
{
    auto *line = new QFrame(parent);
    if (vertical)
        line->setFixedWidth(1);
    else
        line->setFixedHeight(1);
    // The frame has no shape set; the line is visible only because its background is filled with
    // the Window colour. The other dimension stays free, so the layout stretches it.
    line->setAutoFillBackground(true);
    QPalette palette = line->palette();
    palette.setColor(QPalette::Window, AppColorStyle::line());
    line->setPalette(palette);
    return line;
}

std::shared_ptr<SalesDialogs> TakingsPageFrame::dialogsOr(std::shared_ptr<SalesDialogs> given)
{
    if (given)
        return given;
    if (auto registered = ServiceLocator::find<SalesDialogs>())
        return registered;
    return SalesDialogs::unanswered();
}
