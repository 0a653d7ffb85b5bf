/*
 * Builds a digit pad for one amount and shows it in a dialog. make() wires the two action buttons:
 * OK passes the typed text to the callback, and both then close the dialog that holds the pad.
 * show() picks the kind of dialog by layout and completes when it closes, dropping the dialog's
 * value because the amount travels through the callback alone.
 */
#include "amount_keypad.h"

#include "digit_keyboard.h"

#include "core/screen_units.h"
#include "core/theme/app_styles.h"
#include "global_widgets/dialog/app_dialog.h"
#include "utils/text_tables.h"

#include <QPointer>
#include <QVBoxLayout>

namespace AmountKeypad {

QWidget *make(const QString &objectName, std::function<void(const QString &typed)> onOk)
{
    const bool mobile = ScreenUnits::instance()->isMobile();
    auto *content = new QWidget;
    content->setObjectName(objectName);
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(20, 20, 20, 16);
    DigitKeyboardSettings settings;
    settings.decimalPlaces = 2;
    settings.navigateEnabled = false;
    settings.extend2 = Texts::lookup(QStringLiteral("exit"));
    settings.extend2Style = Buttons::secondary;
    settings.extend3 = Texts::lookup(QStringLiteral("ok"));
    const QString ok = settings.extend3;
    const QString exit = settings.extend2;
    QPointer<QWidget> self(content);
    settings.onExtendClick = [self, ok, exit, onOk = std::move(onOk)](const QString &pressed, const QString &text) {
        if (pressed == ok && pressed != exit && onOk)
            onOk(text);
        // The callback has run by now and may have deleted the pad, so closing depends on the
        // guarded pointer.
        if (self)
            DialogHandle::of(self).close();
    };
    const QSize window = ScreenUnits::instance()->windowSize();
    // Five key columns have to fit the window: on a phone layout 360 wide, (360 - 80) / 5 = 56 is
    // less than 64, so the keys become 56 wide.
    const qreal keyW = qMin<qreal>(mobile ? 64 : ScreenUnits::w(100), (window.width() - 80) / 5.0);
    const qreal keyH = qBound<qreal>(44, mobile ? 52 : ScreenUnits::h(64), (window.height() - 200) / 4.0);
    column->addWidget(new DigitKeyboard(AppTextStyle::largeMedium(), keyH, keyW, settings, content));
    return content;
}

QCoro::Task<> show(QWidget *pad)
{
    if (ScreenUnits::instance()->isMobile())
        (void)co_await AppDialog::showSystemDialog(pad, AppColorStyle::backgroundNormal());
    else
        (void)co_await AppDialog::show(pad);
}

} // namespace AmountKeypad
