/*
 * Opens PIN pages one at a time, for checking a PIN or creating one. Both entry points fill a
 * settings object with the shared look, labels and callbacks and hand it to open(), which closes
 * any earlier page, creates the new one and suspends until it is finished. A single guarded
 * pointer to the current page is the shared state: open() sets it, close() and current() read it,
 * and it turns null when the page is destroyed.
 */
#include "app_pin.h"

#include "core/await_finished.h"
#include "core/main_window.h"
#include "core/screen_units.h"
#include "core/theme/app_styles.h"
#include "global_widgets/loading/app_loading.h"
#include "core/responsive.h"

#include "utils/text_tables.h"

#include <QPushButton>

namespace {

QPointer<ScreenLockPage> &openPage()
{
    static QPointer<ScreenLockPage> page;
    return page;
}

// A validate-mode marker that is never compared: a callback always decides.
const QString validatePlaceholder = QStringLiteral("validate");

} // namespace

ScreenLockConfig AppPin::getScreenLockConfig()
{
    return {AppColorStyle::backgroundHighlight(),
            AppTextStyle::h2().withColor(AppColorStyle::highlight())};
}

SecretsConfig AppPin::getSecretsConfig()
{
    SecretsConfig config;
    config.spacing = 12;
    config.padding = QMargins(0, 20, 0, 50);
    config.secretConfig = {16, 1, AppColorStyle::primary(), AppColorStyle::primary(),
                           AppColorStyle::backgroundNormal()};
    return config;
}

KeyPadConfig AppPin::getKeyPadConfig(const QWidget *context)
{
    const qreal side = ScreenUnits::w(Responsive::isMobile(context) ? 140 : 64);
    KeyPadButtonConfig digit;
    digit.size = side;
    digit.fontSize = AppFontSize::h2();
    digit.backgroundColor = AppColorStyle::backgroundNormal();
    digit.foregroundColor = AppColorStyle::onBackground();
    digit.borderColor = AppColorStyle::primary();
    // Starts as a copy, so size, foreground and border follow the digit keys; those have to be set
    // before this line.
    KeyPadButtonConfig action = digit;
    action.fontSize = AppFontSize::normal();
    action.textStyle = AppTextStyle::largeSemibold();
    action.backgroundColor = Qt::transparent;
    return {digit, action};
}

ScreenLockPage *AppPin::current()
{
    return openPage();
}

void AppPin::close()
{
    if (ScreenLockPage *page = openPage())
        page->close();
}

QCoro::Task<> AppPin::open(ScreenLockSettings settings)
{
    AppLoading::dismiss();
    MainWindow *window = MainWindow::primary();
    if (!window)
        co_return;
    // The earlier page must be closed before openPage() is overwritten below, since close()
    // reaches a page only through that pointer.
    close();
    auto *page = new ScreenLockPage(std::move(settings), window);
    openPage() = page;
    // A second guarded pointer, because by the time the wait ends openPage() may refer to a newer
    // page, and this one may already be destroyed.
    QPointer<ScreenLockPage> watched = page;
    co_await awaitFinished(watched);
    if (watched)
        watched->deleteLater();
}

QCoro::Task<> AppPin::showValidatePin(std::function<void()> onCancel,
                                      std::function<void()> onAccepted,
                                      InputController::ValidationCallback validate,
                                      PinValidateOptions options)
{
    ScreenLockSettings settings;
    settings.correctString = validatePlaceholder;
    settings.validationCallback = std::move(validate);
    settings.autoValidate = options.autoValidate;
    settings.title = options.title.isEmpty() ? Texts::lookup(QStringLiteral("enter_pin_title"))
                                             : options.title;
    settings.onAccepted = std::move(onAccepted);
    // Copied, not moved, because the side button below runs the same callback.
    settings.onCancel = onCancel;
    settings.sideButtonText = Texts::lookup(QStringLiteral("back"));
    settings.onSideButton = onCancel;
    settings.keyPadFooter = options.keyPadFooter;
    settings.blurBackground = true;
    settings.waitFunction = std::move(options.waitFunction);
    settings.screenLockConfig = getScreenLockConfig();
    settings.secretsConfig = getSecretsConfig();
    settings.keyPadConfig = getKeyPadConfig(MainWindow::primary());
    co_await open(std::move(settings));
}

QCoro::Task<> AppPin::showCreatePin(QString footerText, std::function<void()> onCancel,
                                    std::function<QCoro::Task<>(QString)> onPinConfirmed,
                                    QString title)
{
    // Created here so that the page and the reset button act on the same controller. It has no
    // parent and has to exist while open() waits; the delete at the end also runs when open()
    // returns at once for want of a window.
    auto *controller = new InputController;
    ScreenLockSettings settings;
    settings.inputController = controller;
    settings.title = title;
    settings.confirmTitle = Texts::lookup(QStringLiteral("confirm_pin_title"));
    settings.onCancel = std::move(onCancel);
    settings.onPinConfirmed = std::move(onPinConfirmed);
    settings.sideButtonText = Texts::lookup(QStringLiteral("reset"));
    settings.onSideButton = [controller] { controller->unsetConfirmed(); };
    auto *footer = new QPushButton(footerText);
    footer->setObjectName(QStringLiteral("footer"));
    footer->setFlat(true);
    footer->setFocusPolicy(Qt::NoFocus);
    footer->setStyleSheet(QStringLiteral("QPushButton { background: transparent; %1 }")
                              .arg(AppTextStyle::h2().withColor(AppColorStyle::line()).css()));
    // Goes through the shared pointer, so it needs no reference to the page, which does not exist
    // yet when the footer is built.
    QObject::connect(footer, &QPushButton::clicked, footer, [] { AppPin::close(); });
    settings.footer = footer;
    settings.screenLockConfig = getScreenLockConfig();
    settings.secretsConfig = getSecretsConfig();
    settings.keyPadConfig = getKeyPadConfig(MainWindow::primary());
    co_await open(std::move(settings));
    delete controller;
}
