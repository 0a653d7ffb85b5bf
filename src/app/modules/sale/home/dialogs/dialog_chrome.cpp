/*
 * Builds the pieces that the selection dialogs have in common: the title, the button row, the
 * keypad's exit and ok keys, and the phone width. It keeps no state of its own; the caller gets
 * the widgets or has its settings filled in. Sizes are fixed on the phone and scaled through
 * ScreenUnits on the desktop. Cancel closes the dialog by itself, while ok only runs the caller's
 * callback.
 */
#include "dialog_chrome.h"

#include "core/screen_units.h"
#include "core/theme/app_styles.h"
#include "global_widgets/buttons/app_button.h"
#include "global_widgets/dialog/app_dialog.h"
#include "global_widgets/digit_keyboard/digit_keyboard.h"
#include "utils/text_tables.h"

#include <QHBoxLayout>
#include <QLabel>

namespace SalesDialogChrome {

bool mobile()
{
    return ScreenUnits::instance()->isMobile();
}

QLabel *title(const QString &text)
{
    auto *label = new QLabel(text);
    label->setObjectName(QStringLiteral("dialogTitle"));
    label->setWordWrap(true);
    AppTextStyle::largeSemibold().applyTo(label);
    return label;
}

QWidget *cancelOkRow(QWidget *content, std::function<void()> onOk, const QString &cancelKey,
                     const QString &okKey)
{
    auto *row = new QWidget;
    auto *buttons = new QHBoxLayout(row);
    buttons->setContentsMargins(0, 0, 0, mobile() ? 8 : qRound(ScreenUnits::h(12)));
    buttons->setSpacing(mobile() ? 12 : qRound(ScreenUnits::w(12)));
    buttons->addStretch();
    const qreal width = mobile() ? 120 : ScreenUnits::w(140);
    const qreal height = mobile() ? 44 : ScreenUnits::h(48);
    // The dialog handle is looked up on the press, not here: the selectors build this row in their
    // constructors, before content sits in a dialog.
    auto *cancel = new AppButton(Buttons::secondary,
                                 {.onPressed = [content] { DialogHandle::of(content).close(); },
                                  .text = Texts::lookup(cancelKey),
                                  .width = width,
                                  .height = height},
                                 row);
    cancel->setObjectName(QStringLiteral("cancel"));
    // Nothing closes on ok by itself, so onOk can refuse the press and leave the dialog open.
    auto *ok = new AppButton(Buttons::primary,
                             {.onPressed = std::move(onOk), .text = Texts::lookup(okKey), .width = width,
                              .height = height},
                             row);
    ok->setObjectName(QStringLiteral("ok"));
    buttons->addWidget(cancel);
    buttons->addWidget(ok);
    return row;
}

void exitOkKeys(DigitKeyboardSettings &settings, std::function<void()> onExit,
                std::function<void(const QString &)> onOk)
{
    settings.extend2 = Texts::lookup(QStringLiteral("exit"));
    settings.extend2Style = Buttons::secondary;
    settings.extend3 = Texts::lookup(QStringLiteral("ok"));
    // A key is told apart by its label, so the looked-up exit text is kept for the comparison.
    // Whatever other label arrives counts as ok.
    settings.onExtendClick = [exitLabel = settings.extend2, onExit = std::move(onExit),
                              onOk = std::move(onOk)](const QString &label, const QString &text) {
        if (label == exitLabel)
            onExit();
        else
            onOk(text);
    };
}

// A window 400 wide gives 320.
int phoneWidth()
{
    // The dialog frame keeps 40 on either side.
    return ScreenUnits::instance()->windowSize().width() - 80;
}

} // namespace SalesDialogChrome
