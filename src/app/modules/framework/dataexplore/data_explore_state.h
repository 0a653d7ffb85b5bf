#pragma once

#include "data/common/db_version.h"

#include <QList>
#include <QObject>
#include <QProperty>

// What the data explorer shows beside the synchronisation monitor: the
// table-version rows of the last load and the product reload's progress.
class DataExploreState : public QObject {
    Q_OBJECT
public:
    QProperty<QList<DbVersion>> versionList;
    // 0 to 1; exactly 1 only once the product pull reported completion.
    QProperty<double> process{0};
};
