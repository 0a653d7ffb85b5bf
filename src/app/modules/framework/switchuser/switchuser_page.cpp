/*
 * Builds the PIN grid for the given controller and sets it in a scaffold under a title bar whose
 * callback navigates back. The page keeps a pointer to the grid for callers, while the layout
 * gives the grid its parent and so its owner.
 */
#include "switchuser_page.h"

#include "core/main_window.h"
#include "core/navigator.h"
#include "core/theme/app_theme.h"
#include "global_widgets/buttons/qiv_scaffold.h"
#include "modules/framework/login/pin_input_widget.h"
#include "modules/framework/login/title_bar.h"
#include "utils/text_tables.h"

#include <QVBoxLayout>

SwitchuserPage::SwitchuserPage(LoginController *controller, bool fromLock, QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("switchuserPage"));
    m_grid = new PinInputWidget(controller, std::nullopt, fromLock);
    auto *body = new QWidget;
    auto *column = new QVBoxLayout(body);
    column->setContentsMargins(16, 0, 16, 16);
    column->addWidget(m_grid);
    QivScaffoldSettings frame;
    frame.appBar = loginTitleBar(Texts::lookup(QStringLiteral("switch_user")), [] {
        // Looked up at the press, not captured, so the callback does nothing when no primary
        // window exists.
        if (MainWindow *main = MainWindow::primary())
            main->navigator()->back();
    });
    frame.backgroundColor = AppTheme::current().scaffoldBackground;
    frame.updateTimer = false;
    auto *page = new QVBoxLayout(this);
    page->setContentsMargins(0, 0, 0, 0);
    page->addWidget(new QivScaffold(body, frame, this));
}
