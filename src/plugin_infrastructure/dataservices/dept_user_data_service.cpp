/*
 * Serves the login users: checks typed passwords, refreshes the local rows from the cloud, removes
 * rows of other departments and changes PINs. The login check and the PIN change both go through
 * encodePassword and so depend on the salt in the secret store; without it both are refused. The
 * cloud is asked before local rows are written, so a failed cloud call leaves them as they were.
 */
#include "dept_user_data_service.h"

#include "common/logging/log_util.h"
#include "common/secret_store.h"
#include "dataservices/cloud_list.h"
#include "dataservices/infra_error_codes.h"
#include "dataservices/model/boolean_result.h"
#include "dataservices/model/user_passcode_req.h"
#include "utils/string_util.h"

#include <QCryptographicHash>

#include <openssl/crypto.h>

namespace {

// A missing, empty or unreadable salt ends as nullopt with a logged error, so callers need just
// one check.
std::optional<QString> configuredSalt()
{
    try {
        const std::optional<QString> salt =
            SecretStore::instance().read(QString(DeptUserDataService::passwordSaltKey));
        if (salt && !salt->isEmpty())
            return salt;
        logE(QStringLiteral("no password salt is configured: the local login cannot check "
                            "passwords"));
    } catch (const std::exception &e) {
        logE(QStringLiteral("the password salt could not be read"), e);
    }
    return std::nullopt;
}

} // namespace

std::optional<QString> DeptUserDataService::encodePassword(const QString &userCode,
                                                           const QString &password)
{
    const std::optional<QString> salt = configuredSalt();
    if (!salt)
        return std::nullopt;
    // The user code is trimmed but the password is not. The order of the three parts belongs to
    // the form: changing it would make the stored forms stop matching. The 20-byte digest becomes
    // 28 Base64 characters.
    const QByteArray text = (password + userCode.trimmed() + *salt).toUtf8();
    return QString::fromLatin1(QCryptographicHash::hash(text, QCryptographicHash::Sha1).toBase64());
}

bool DeptUserDataService::passwordMatches(const DeptUserBrief &user, const QString &typed)
{
    const QByteArray stored = user.password.value_or(QString()).trimmed().toLatin1();
    // Settled before the salt is read, so a user without a stored form logs no salt error.
    if (stored.isEmpty())
        return false;
    const std::optional<QString> form = encodePassword(user.userCode.value_or(QString()), typed);
    if (!form)
        return false;
    const QByteArray encoded = form->toLatin1();
    // The sizes must be equal first, because CRYPTO_memcmp reads the same length from both
    // buffers. Its running time does not depend on where the bytes differ, unlike that of ==.
    return encoded.size() == stored.size() &&
           CRYPTO_memcmp(encoded.constData(), stored.constData(), size_t(stored.size())) == 0;
}

QCoro::Task<ApiResponse<QList<DeptUserBrief>>>
DeptUserDataService::listDeptUsersForPub(QString deptCode, DeptUserListOptions options)
{
    // The local branch ignores isSyncToLocal.
    if (!options.isFromCloud)
        co_return co_await queryListAsync();
    const QString dept = deptCode.trimmed();
    // The code becomes a segment of the request path, so an unfit one is answered as a parameter
    // error before the cloud is called.
    if (!isPathSegmentId(dept))
        co_return ApiResponse<QList<DeptUserBrief>>::failure(
            InfraErrorCodes::parameterValidateError(QStringLiteral("deptCode")));
    const ApiResponse<QList<DeptUserBrief>> cloud = co_await cloudListAsync<DeptUserBrief>(
        QStringLiteral("pub/dept-users/") + encodePathSegment(dept));
    // Guards the replacement below, which clears the table first: only a successful answer with
    // data may get there.
    if (options.isSyncToLocal && cloud.hasSuccessData()) {
        const ApiResponse<int> stored = co_await _syncUserList2LocalData(*cloud.data);
        if (!stored.isSuccess())
            co_return ApiResponse<QList<DeptUserBrief>>::failure(stored.message);
    }
    co_return cloud;
}

QCoro::Task<ApiResponse<int>>
DeptUserDataService::_syncUserList2LocalData(QList<DeptUserBrief> users)
{
    const ApiResponse<int> stored = co_await clearAndAddListAsync(std::move(users));
    if (!stored.isSuccess())
        logE(QStringLiteral("the department users could not be stored"), stored.message);
    co_return stored;
}

QCoro::Task<ApiResponse<QString>>
DeptUserDataService::removeLocalUnAvailableDeptUsers(QString deptCode)
{
    // NULL counts as another department.
    const QString otherDepartments = QStringLiteral("deptCode IS NOT ?");
    // With "D1" given, rows of "D2" and rows without a department go. A plain <> would yield NULL
    // for the latter and leave them stored.
    auto task = clearAsync(otherDepartments, SqlArgs{Json(deptCode)});
    const ApiResponse<int> removed = co_await task;
    if (!removed.isSuccess())
        co_return ApiResponse<QString>::failure(removed.message);
    co_return ApiResponse<QString>::success(QStringLiteral("success"));
}

QCoro::Task<ApiResponse<int>> DeptUserDataService::updateUserPIN(DeptUserPin pin)
{
    const QString userCode = pin.userCode.value_or(QString());
    // Checked before the cloud is asked: without a salt the new PIN could not
    // be stored after the cloud took it.
    const std::optional<QString> form = encodePassword(userCode, pin.password.value_or(QString()));
    if (!form)
        co_return ApiResponse<int>::failure(
            QStringLiteral("The PIN cannot be changed: no password salt is configured."));

    // The cloud request carries the PIN itself; the local row gets the encoded form.
    UserPasscodeReq request;
    request.userCode = pin.userCode;
    request.passcode = pin.password;
    const RestfulDataProvider cloud(ProviderTypes::cloud);
    auto sent =
        cloud.addOneAsync<BooleanResult>(QStringLiteral("data/user-passcode"), request,
                                         RecordReader<BooleanResult>(&BooleanResult::fromJson));
    const ApiResponse<BooleanResult> answer = co_await sent;
    if (!answer.isSuccess())
        co_return ApiResponse<int>::failure(answer.message);

    auto task = updateValuesAsync(Json{{"password", *form}},
                                  QStringLiteral("userCode = ? AND deptCode = ?"),
                                  SqlArgs{Json(userCode), Json(pin.deptCode.value_or(QString()))});
    const ApiResponse<int> written = co_await task;
    // A failure here concerns the local row only: the cloud has already taken the new PIN.
    if (!written.isSuccess())
        co_return ApiResponse<int>::failure(written.message);
    co_return ApiResponse<int>::success(1);
}
