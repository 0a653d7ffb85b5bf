#include "title_bar.h"

#include "core/theme/app_styles.h"
#include "core/main_window.h"
#include "core/navigator.h"
#include "modules/framework/login/login_icons.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QVBoxLayout>

QWidget *loginTitleBar(const QString &title, std::function<void()> onBack)
{
    auto *bar = new QWidget;
    bar->setObjectName(QStringLiteral("titleBar"));
    bar->setAutoFillBackground(true);
    QPalette palette = bar->palette();
    palette.setColor(QPalette::Window, AppColorStyle::primary());
    bar->setPalette(palette);
    auto *row = new QHBoxLayout(bar);
    row->setContentsMargins(4, 4, 16, 4);
    auto *back = new LoginIconButton(LoginIcon::back, 22, AppColorStyle::onPrimary(), bar);
    back->setObjectName(QStringLiteral("back"));
    QObject::connect(back, &QAbstractButton::clicked, bar, [onBack] {
        if (onBack)
            onBack();
    });
    row->addWidget(back);
    auto *label = new QLabel(title, bar);
    label->setObjectName(QStringLiteral("title"));
    AppTextStyle::largeSemibold().withColor(AppColorStyle::onPrimary()).applyTo(label);
    row->addWidget(label, 1);
    return bar;
}

QivScaffold *frameTitledPage(QWidget *page, const QString &title, QWidget *body, QivScaffoldSettings frame)
{
    const QPointer<QWidget> leaving(page);
    frame.appBar = loginTitleBar(title, [leaving] {
        if (MainWindow *main = MainWindow::primary(); main && leaving)
            main->navigator()->removePage(leaving, {});
    });
    auto *scaffold = new QivScaffold(body, frame, page);
    auto *column = new QVBoxLayout(page);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(scaffold);
    return scaffold;
}
