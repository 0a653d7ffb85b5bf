#include "user_notice.h"

namespace {
UserNotice::Show &boundShow()
{
    static UserNotice::Show show;
    return show;
}
} // namespace

void UserNotice::bind(Show show)
{
    boundShow() = std::move(show);
}

QCoro::Task<> UserNotice::showMessage(QString message)
{
    // A copy: a new binding while the message shows leaves this one alone.
    const Show show = boundShow();
    if (show)
        co_await show(std::move(message));
}
