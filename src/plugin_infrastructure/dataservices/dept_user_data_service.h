#pragma once

#include "data/basic/dept_user_brief.h"
#include "data/basic/dept_user_pin.h"
#include "dataservices/generic_data_provider.h"

#include <optional>

// Where listDeptUsersForPub reads, and whether it stores what the cloud sent.
struct DeptUserListOptions {
    bool isFromCloud = false;
    bool isSyncToLocal = false;
};

// The data service of the department users (the logins).
class DeptUserDataService : public GenericDataProvider<DeptUserBrief> {
public:
    // The secret-store key of the salt of the cloud's password form.
    static constexpr QLatin1String passwordSaltKey{"deptUser/passwordSalt"};

    // Every stored user (the department code is not used), or the cloud's
    // list of the department as it came. A cloud list that is stored and
    // cannot be written answers "1001" with the write's message.
    [[nodiscard]] QCoro::Task<ApiResponse<QList<DeptUserBrief>>>
    listDeptUsersForPub(QString deptCode, DeptUserListOptions options = {});
    // Deletes the stored users of every other department.
    [[nodiscard]] QCoro::Task<ApiResponse<QString>>
    removeLocalUnAvailableDeptUsers(QString deptCode);
    // Sends the new PIN to the cloud and, once the cloud took it, stores its
    // password form on the user's row; answers 1.
    [[nodiscard]] QCoro::Task<ApiResponse<int>> updateUserPIN(DeptUserPin pin);

    // The cloud's password form: Base64 of the SHA-1 of the password, the
    // trimmed user code and the salt. Nothing, with a logged error, while no
    // salt is configured: a form made without it would match no cloud user.
    static std::optional<QString> encodePassword(const QString &userCode, const QString &password);
    // The local login check of a typed password against the user's stored
    // form; a user without a stored form or a terminal without a salt never
    // passes.
    static bool passwordMatches(const DeptUserBrief &user, const QString &typed);

protected:
    // Replaces every stored user by the list.
    [[nodiscard]] QCoro::Task<ApiResponse<int>> _syncUserList2LocalData(QList<DeptUserBrief> users);
};
