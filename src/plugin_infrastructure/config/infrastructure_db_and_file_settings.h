#pragma once

#include <QString>

#include <optional>

// Where the data layer keeps its database and files.
struct InfrastructureDbAndFileSettings {
    // The database file is dbName followed by ".db".
    std::optional<QString> dbName;
    // Folder under the documents folder: logs directly in it, images in "image".
    std::optional<QString> fileFolder;
};
