#pragma once

#include <QWidget>

class ConfigurationController;

// The registration dialog: department and machine, sales channels, and the
// node role; "ok" binds through the controller and closes on success. Built
// again after every change the controller announces.
class DeviceBindWidget : public QWidget {
    Q_OBJECT
public:
    explicit DeviceBindWidget(ConfigurationController *controller, QWidget *parent = nullptr);

private:
    void rebuild();

    ConfigurationController *m_controller;
    QWidget *m_body = nullptr;
    bool m_pending = false;
};
