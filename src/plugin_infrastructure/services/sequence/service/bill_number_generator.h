#pragma once

#include "dataservices/model/bill_number_result.h"

#include <QDateTime>
#include <QString>

#include <qcoro/qcorotask.h>

class DbDataProvider;

// Makes bill numbers from the local rules and counters.
class BillNumberGenerator {
public:
    explicit BillNumberGenerator(DbDataProvider &db);

    // One job on the database thread, in one transaction: read the rule,
    // build the counter key, read the counter, compute and check the number,
    // write the counter. Takes of one counter therefore never interleave, and
    // a take that fails changes nothing. `option` true takes the number;
    // false only shows it. Throws PosError ("bill code not exits", "Period is
    // Invalid.", "BillCode Exceeds Length." or a database failure).
    [[nodiscard]] QCoro::Task<BillNumberResult>
    getBillNumberResult(QString billCode, QDateTime billDate, QString deptCode,
                        QString machineSimpleFlag, bool option);

    // The day key of a counter (see BillNumberRules::dayKey).
    static QString getItemCode(const QDateTime &billDate, const QString &deptCode,
                               const QString &machineSimpleFlag);

private:
    DbDataProvider &m_db;
};
