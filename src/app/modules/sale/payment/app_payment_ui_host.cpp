#include "app_payment_ui_host.h"

#include "core/main_window.h"
#include "core/theme/app_theme.h"
#include "global_widgets/dialog/app_dialog.h"
#include "global_widgets/keyboard/custom_keyboard.h"
#include "global_widgets/keyboard/number_alpha_keyboard.h"
#include "global_widgets/loading/app_loading.h"

#include <QLabel>
#include <QLineEdit>

namespace {

// One dialog of the layer; closing it closes that dialog, whatever is above.
class OverlayPaymentEntry final : public payment::PaymentUiEntry {
public:
    void attach(DialogHandle handle) { m_handle = std::move(handle); }

    void close() override
    {
        if (m_handle.isOpen())
            m_handle.close();
        else
            markFinished();
    }
    bool isOpen() const override { return !m_finished && m_handle.isOpen(); }

    void markFinished()
    {
        if (m_finished)
            return;
        m_finished = true;
        emit finished();
    }

    static QCoro::Task<> watch(QCoro::Task<std::any> shown, QPointer<OverlayPaymentEntry> entry)
    {
        co_await std::move(shown);
        if (entry)
            entry->markFinished();
    }

private:
    DialogHandle m_handle;
    bool m_finished = false;
};

} // namespace

AppPaymentUiHost &AppPaymentUiHost::instance()
{
    static AppPaymentUiHost host;
    return host;
}

std::shared_ptr<payment::PaymentUiEntry> AppPaymentUiHost::openModal(QPointer<QWidget> context,
                                                                     QWidget *content)
{
    Q_UNUSED(context);
    // The plug-in's fields are plain line edits: a till without a hardware
    // keyboard types into them on the strip.
    for (QLineEdit *field : content->findChildren<QLineEdit *>()) {
        if (!field->property(CustomKeyboards::inputTypeProperty).isValid())
            CustomKeyboards::setInputType(field, QString::fromLatin1(NumberAlphaKeyboard::numberNew));
    }
    // Texts the plug-in left unstyled read at the size of the app's own
    // dialogs, which follows the window (smaller on a phone otherwise).
    for (QLabel *label : content->findChildren<QLabel *>()) {
        if (label->styleSheet().isEmpty())
            AppTheme::current().bodyMedium().applyTo(label);
    }
    auto entry = std::make_shared<OverlayPaymentEntry>();
    if (!AppDialog::layer()) {
        // No window to show it on: the dialog ends at once.
        delete content;
        entry->markFinished();
        return entry;
    }
    QCoro::Task<std::any> shown =
        content->property(payment::PaymentUiHost::fullWindowProperty).toBool()
            ? AppDialog::showFullWindow(content)
            : AppDialog::show(content);
    entry->attach(DialogHandle::of(content));
    QCoro::Task<> watched = OverlayPaymentEntry::watch(std::move(shown), entry.get());
    Q_UNUSED(watched);
    return entry;
}

void AppPaymentUiHost::showLoading(const QString &message)
{
    AppLoading::show(message);
}

void AppPaymentUiHost::dismissLoading()
{
    AppLoading::dismiss();
}

QWidget *AppPaymentUiHost::overlayParent(QPointer<QWidget> page)
{
    if (page)
        return page->window();
    return MainWindow::primary();
}
