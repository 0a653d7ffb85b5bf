#pragma once

#include "data/common/record_fields.h"
#include "data/model/custom_menu_item_dto.h"

#include <QList>

#include <optional>

class CustomMenuGroupDTO;

// A custom menu as stored: a named set of pages of column x row cells.
class CustomMenuGroup : public StoredRecord<CustomMenuGroup> {
public:
    // The cloud's id, set from the reply of the group's upload.
    std::optional<qint64> pid;
    std::optional<QString> deptCode;
    // Made on the terminal that created the group; the key.
    std::optional<QString> clientGroupID;
    std::optional<QString> groupName;
    std::optional<QString> localBillTime;
    std::optional<qint64> row;
    std::optional<qint64> column;
    std::optional<qint64> pageCount;
    // 1 waiting for upload, 2 uploaded or taken from the cloud.
    std::optional<qint64> syncStatus;
    // 1.0 when made, plus 0.01 at every local change.
    std::optional<double> dVersion;
    std::optional<bool> stopFlag;
    // The page names as a JSON array text.
    std::optional<QString> pageJson;

    CustomMenuGroupDTO toDTO() const;
    // The version the next local change gets: 1 for a group without one,
    // else dVersion + 0.01 as an exact decimal, two places.
    double getNewVersion() const;
    // Versions compared as two-place decimals, so that a stored 1.0999...
    // equals 1.1.
    static bool isNewerVersion(std::optional<double> candidate, std::optional<double> current);

    static const RecordSchema<CustomMenuGroup> &schema();
};

// A group with its buttons, as the cloud and the screens exchange it.
class CustomMenuGroupDTO : public JsonRecord<CustomMenuGroupDTO> {
public:
    std::optional<QString> deptCode;
    std::optional<qint64> pid;
    std::optional<QString> clientGroupID;
    std::optional<QString> groupName;
    std::optional<QString> localBillTime;
    std::optional<qint64> row;
    std::optional<qint64> column;
    std::optional<qint64> pageCount;
    std::optional<double> dVersion;
    std::optional<bool> stopFlag;
    // Absent: no "items" key is written; empty: "items": [].
    std::optional<QList<CustomMenuItemDTO>> items;
    std::optional<QString> pageJson;

    // The stored form, without a sync status.
    CustomMenuGroup toLocalModel() const;

    static const RecordSchema<CustomMenuGroupDTO> &schema();
};

extern template class RecordSchema<CustomMenuGroup>;
extern template class RecordSchema<CustomMenuGroupDTO>;
