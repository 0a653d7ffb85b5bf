/*
 * Builds the common frame of the gift-card dialogs. A dialog calls titledColumn first, adds its
 * own content to the returned column, and calls buttonRow last, because each appends at the end.
 * fitWidth supplies widths that suit the window.
 */
#include "gift_card_dialog_parts.h"

#include "core/screen_units.h"
#include "core/theme/app_styles.h"
#include "global_widgets/buttons/app_button.h"

#include "utils/text_tables.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include <algorithm>

namespace GiftCardDialogParts {
namespace {

QFrame *divider()
{
    auto *line = new QFrame;
    line->setFixedHeight(1);
    line->setStyleSheet(QStringLiteral("background: %1;").arg(AppColorStyle::line().name()));
    return line;
}

} // namespace

// The layout installs itself on the dialog, which must not have one yet. Its side margins take 40
// of the dialog's width.
QVBoxLayout *titledColumn(QWidget *dialog)
{
    auto *column = new QVBoxLayout(dialog);
    column->setContentsMargins(20, 16, 20, 16);
    column->setSpacing(12);
    auto *title = new QLabel(Texts::lookup(QStringLiteral("gift_card")));
    title->setObjectName(QStringLiteral("giftCardTitle"));
    AppTextStyle::h2().applyTo(title);
    column->addWidget(title);
    column->addWidget(divider());
    return column;
}

// On a phone with a window 390 wide, 800 becomes 310; elsewhere the width is returned unchanged.
int fitWidth(int width)
{
    if (!ScreenUnits::instance()->isMobile())
        return width;
    // The dialog layer keeps a margin round its content.
    return std::min(width, int(ScreenUnits::instance()->windowSize().width()) - 80);
}

Buttons buttonRow(QVBoxLayout *column, const QString &prefix, const QString &confirmKey, int confirmWidth,
                  std::function<void()> onCancel, std::function<void()> onConfirm)
{
    const bool mobile = ScreenUnits::instance()->isMobile();
    column->addWidget(divider());
    auto *row = new QHBoxLayout;
    // Takes the free space on the left and so pushes both buttons to the right.
    row->addStretch(1);
    Buttons buttons;
    // The leading :: is needed because this namespace's own Buttons struct hides the global name.
    buttons.cancel = new AppButton(::Buttons::action,
                                   {.onPressed = std::move(onCancel),
                                    .text = Texts::lookup(QStringLiteral("cancel")),
                                    .width = mobile ? 100 : 140,
                                    .height = mobile ? 40 : 48});
    buttons.cancel->setObjectName(prefix + QStringLiteral("Cancel"));
    // On a phone, 200 is first capped at 140 and then cut to 100, while 120 becomes 80.
    buttons.confirm = new AppButton(::Buttons::primary,
                                    {.onPressed = std::move(onConfirm),
                                     .text = Texts::lookup(confirmKey),
                                     .width = mobile ? std::min(confirmWidth, 140) - 40 : confirmWidth,
                                     .height = mobile ? 40 : 48});
    buttons.confirm->setObjectName(prefix + QStringLiteral("Confirm"));
    row->addWidget(buttons.cancel);
    row->addWidget(buttons.confirm);
    column->addLayout(row);
    return buttons;
}

} // namespace GiftCardDialogParts
