#pragma once

#include <memory>

class ConfigurationController;
class QBoxLayout;
class QWidget;

// The configuration screen's device and support rows, added to a group's
// column; each row calls the controller and is built again with the page.
namespace DeviceSections {

// The EFTPOS, backup EFTPOS and QR-pay rows; stacked, each button under its box.
void addPaymentRows(QBoxLayout *column, const std::shared_ptr<ConfigurationController> &controller, bool stacked,
                    QWidget *parent);
// The customer display's choice with its show/hide button.
void addDisplayRow(QBoxLayout *column, const std::shared_ptr<ConfigurationController> &controller, bool stacked,
                   QWidget *parent);
// The scale and recognition plug-ins' buttons.
void addPluginRow(QBoxLayout *column, const std::shared_ptr<ConfigurationController> &controller,
                  QWidget *parent);
// "Push logs" and "Push DB".
void addSupportRows(QBoxLayout *column, const std::shared_ptr<ConfigurationController> &controller,
                    QWidget *parent);
// "V" and the version, with the way to an update.
QWidget *versionRow(bool hasNewVersion, QWidget *parent);

} // namespace DeviceSections
