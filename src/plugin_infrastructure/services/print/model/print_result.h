#pragma once

#include <QString>

// Outcome of handing a document to its destination (a printer, a mail relay).
struct PrintResult {
    bool success = false;
    QString message;
};
