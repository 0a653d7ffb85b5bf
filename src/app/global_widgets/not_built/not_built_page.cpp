/*
 * Builds two placeholders out of labels and one button: a page naming its route, whose button
 * steps the navigator back, and a dialog carrying a title, whose button closes it. The page acts
 * through the window it sits in, while the dialog is a coroutine that finishes when its box is
 * closed.
 */
#include "not_built_page.h"

#include "core/main_window.h"
#include "core/navigator.h"
#include "core/theme/app_styles.h"

#include "global_widgets/buttons/app_button.h"
#include "global_widgets/dialog/app_dialog.h"
#include "utils/text_tables.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

NotBuiltPage::NotBuiltPage(const QString &routeName, QWidget *parent)
    : QWidget(parent)
    , m_routeName(routeName)
{
    setObjectName(QStringLiteral("notBuiltPage"));
    auto *column = new QVBoxLayout(this);
    column->addStretch();
    auto *name = new QLabel(routeName, this);
    name->setObjectName(QStringLiteral("routeName"));
    name->setAlignment(Qt::AlignCenter);
    AppTextStyle::largeSemibold().applyTo(name);
    column->addWidget(name);
    auto *text = new QLabel(QStringLiteral("not built yet"), this);
    text->setAlignment(Qt::AlignCenter);
    AppTextStyle::normalRegular().applyTo(text);
    column->addWidget(text);
    auto *back = new QPushButton(Texts::lookup(QStringLiteral("back")), this);
    back->setObjectName(QStringLiteral("back"));
    column->addWidget(back, 0, Qt::AlignHCenter);
    column->addStretch();
    // The window is looked up at the click, not at construction, because the page may be placed in
    // its window later; under any other kind of window the cast gives null and the click does
    // nothing.
    connect(back, &QPushButton::clicked, this, [this] {
        if (auto *host = qobject_cast<MainWindow *>(window()))
            host->navigator()->back();
    });
}

QCoro::Task<> showNotBuiltDialog(QString title)
{
    auto *box = new QWidget;
    box->setObjectName(QStringLiteral("notBuiltDialog"));
    auto *column = new QVBoxLayout(box);
    column->setContentsMargins(24, 24, 24, 20);
    column->setSpacing(16);
    auto *heading = new QLabel(title, box);
    heading->setObjectName(QStringLiteral("title"));
    AppTextStyle::largeSemibold().applyTo(heading);
    column->addWidget(heading);
    auto *text = new QLabel(QStringLiteral("not built yet"), box);
    AppTextStyle::normalRegular().applyTo(text);
    column->addWidget(text);
    AppButtonSettings close;
    close.text = Texts::lookup(QStringLiteral("close"));
    close.width = 160;
    // The box is the button's parent, so the captured pointer is valid whenever the button can be
    // clicked.
    close.onPressed = [box] { DialogHandle::of(box).close(); };
    auto *button = new AppButton(Buttons::primary, close, box);
    button->setObjectName(QStringLiteral("close"));
    column->addWidget(button, 0, Qt::AlignRight);
    // Only its button closes it.
    co_await AppDialog::showSystemDialog(box, AppColorStyle::backgroundNormal());
}
