#pragma once

#include "data/basic/dept_brief_dto.h"

#include <QString>

#include <optional>

// The secrets of a department, kept in the secret store by department code
// and never in its row, its jsonContent or any JSON sent to peers.
class DeptSecrets {
public:
    // The department's branch token; nothing when none is kept. Throws
    // PosError when the store cannot be read.
    static std::optional<QString> branchToken(const QString &deptCode);
    // Keeps the token the cloud sent with the department, or forgets the
    // kept one when it sent none. Throws PosError when it cannot be kept.
    static void keepBranchToken(const DeptBriefDTO &dto);

private:
    static QString branchTokenKey(const QString &deptCode);
};
