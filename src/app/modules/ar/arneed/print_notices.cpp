/*
 * Sends a notice to the handler put in by set, or to AppDialog when that handler is empty. One
 * PrintNotices, made on first use, serves the whole process.
 */
#include "print_notices.h"

#include "global_widgets/dialog/app_dialog.h"

namespace {

PrintNotices &noticesInForce()
{
    static PrintNotices notices;
    return notices;
}

// Takes the text by value, so the coroutine still owns it after showToast has returned.
QCoro::Task<> showAppToast(QString text)
{
    co_await AppDialog::showToast(std::move(text));
}

} // namespace

const PrintNotices &PrintNotices::current()
{
    return noticesInForce();
}

void PrintNotices::set(PrintNotices notices)
{
    noticesInForce() = std::move(notices);
}

QCoro::Task<> PrintNotices::showMessage(QString text)
{
    if (const auto &message = noticesInForce().message) {
        co_await message(std::move(text));
        co_return;
    }
    co_await AppDialog::showMessageDialog(std::move(text));
}

void PrintNotices::showToast(QString text)
{
    if (const auto &toast = noticesInForce().toast) {
        toast(std::move(text));
        return;
    }
    // The toast goes away by itself; nobody waits for it.
    showAppToast(std::move(text));
}
