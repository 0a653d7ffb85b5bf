/*
 * Reads, writes and removes a department's branch token under a key built from the trimmed
 * department code, so " D1 " and "D1" share one entry.
 */
#include "dept_secrets.h"

#include "common/pos_error.h"
#include "common/secret_store.h"

QString DeptSecrets::branchTokenKey(const QString &deptCode)
{
    return QStringLiteral("department/%1/branchToken").arg(deptCode.trimmed());
}

std::optional<QString> DeptSecrets::branchToken(const QString &deptCode)
{
    return SecretStore::instance().read(branchTokenKey(deptCode));
}

void DeptSecrets::keepBranchToken(const DeptBriefDTO &dto)
{
    const QString deptCode = dto.deptCode.value_or(QString()).trimmed();
    // Without this check, departments lacking a code would share the key
    // "department//branchToken".
    if (deptCode.isEmpty())
        throw PosError(QStringLiteral("a branch token needs its department code"));
    const QString key = branchTokenKey(deptCode);
    if (dto.qivBranchToken && !dto.qivBranchToken->isEmpty())
        SecretStore::instance().write(key, *dto.qivBranchToken);
    else
        SecretStore::instance().remove(key);
}
