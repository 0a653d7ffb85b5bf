#pragma once

#include "routes/route_arguments.h"

#include <QProperty>
#include <QPropertyNotifier>
#include <QWidget>

#include <functional>
#include <vector>

#include <any>
#include <memory>

class AppButton;
class AppInputField;
class PrinterController;
class QLabel;
class QVBoxLayout;

// The body of "/printer": the kind choice, the listed devices, the network
// printer's address and port, the test print and "ok", in a centred column.
class PrintScreenWidget : public QWidget {
    Q_OBJECT
public:
    explicit PrintScreenWidget(std::shared_ptr<PrinterController> controller,
                               std::function<void(std::any)> close, QWidget *parent = nullptr);

    void rebuild();

private:
    void rebuildDevices();
    void showFields();

    std::shared_ptr<PrinterController> m_controller;
    std::function<void(std::any)> m_close;
    QList<AppButton *> m_kinds;
    QWidget *m_deviceList = nullptr;
    QVBoxLayout *m_deviceRows = nullptr;
    QWidget *m_networkFields = nullptr;
    AppInputField *m_address = nullptr;
    AppInputField *m_port = nullptr;
    AppButton *m_test = nullptr;
    // Set while the fields take the controller's values, which are no typing.
    bool m_filling = false;
    std::vector<QPropertyNotifier> m_notifiers;
};

// "/printer": chooses and tests the ticket printer; closes with the chosen one.
class PrinterPage : public QWidget {
    Q_OBJECT
public:
    PrinterPage(std::shared_ptr<PrinterController> controller, PrinterArgs args,
                QWidget *parent = nullptr);

    PrintScreenWidget *body() const { return m_body; }

private:
    void leave(std::any result);

    std::shared_ptr<PrinterController> m_controller;
    PrintScreenWidget *m_body = nullptr;
};
