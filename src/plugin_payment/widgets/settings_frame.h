#pragma once

#include "enums/vendor.h"

#include <QString>

class QVBoxLayout;
class QWidget;

namespace payment {

// The column every vendor's settings dialog starts with: the "Settings"
// title and the vendor's logo; the dialog adds its fields below.
struct SettingsFrame {
    QWidget *content = nullptr;
    QVBoxLayout *layout = nullptr;
};

SettingsFrame settingsFrame(const QString &objectName, Vendor vendor, int minimumWidth = 320);

} // namespace payment
