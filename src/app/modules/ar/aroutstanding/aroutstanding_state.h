#pragma once

#include "dataservices/model/ar/ar_close_item_dto.h"

#include <QList>
#include <QObject>
#include <QProperty>
#include <QString>

// The customer's lines offered to the outstanding tender and those ticked.
class ArOutstandingState : public QObject {
    Q_OBJECT
public:
    QProperty<QString> title;
    QList<ArCloseItemDTO> outstandingList;
    QList<int> selectedIndexes;

signals:
    void listReloaded();
    void rowChanged(int row);
};
