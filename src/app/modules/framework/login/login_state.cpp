#include "login_state.h"

void LoginState::setQuickUsers(QList<PersonAttendance> users)
{
    // The grid never shows a code it could compare.
    for (PersonAttendance &user : users)
        user.attendancePwd.reset();
    m_quickUsers = std::move(users);
    m_quickUserCount = int(m_quickUsers.size());
    emit quickUserCountChanged();
}
