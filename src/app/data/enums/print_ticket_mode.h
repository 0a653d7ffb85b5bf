#pragma once

#include <QString>

// How a receipt reaches the printer: rendered as an image, or as the
// printer's own commands. Kept by name in the settings record.
enum class PrintTicketMode { graphic, command };

namespace PrintTicketModeExtension {
// The member of that exact name; graphic for any other text.
PrintTicketMode get(const QString &name);
QString name(PrintTicketMode mode);
} // namespace PrintTicketModeExtension
