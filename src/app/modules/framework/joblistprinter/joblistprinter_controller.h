#pragma once

#include "modules/framework/joblistprinter/joblistprinter_state.h"

#include "core/screen_controller_base.h"
#include "data/printer/printer_location_brief.h"
#include "services/print/enums/printer_enums.h"
#include "services/print/model/print_result.h"

#include <QStringList>

#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>

class BindingScope;

// The job-list printers: the stored rows, a detail panel to add, edit,
// delete and test one, and the attached USB printers to choose from.
class JoblistprinterController : public ScreenControllerBase {
    Q_OBJECT
public:
    struct Choice {
        QString value;
        QString label;
    };
    using UsbLister = std::function<QList<TicketPrinter>()>;

    JoblistprinterController();
    ~JoblistprinterController() override;

    JoblistprinterState &state() { return m_state; }
    const QList<PrinterLocationBrief> &locations() const { return m_locations; }
    const QList<Choice> &locationChoices() const { return m_locationChoices; }
    const QStringList &instructionSets() const { return m_instructionSets; }
    const QString &settingsText() const { return m_settingsText; }
    const QString &nameText() const { return m_nameText; }

    void onReady() override;
    QCoro::Task<> fetchPrinters();
    void onAddPressed();
    void selectPrinter(int index);
    void initState(const PrinterDeviceBrief &printer, int index);
    void scanPrinter();
    void printerPortChange(ExtraPrinterType type);
    void locationChanged(const QString &code);
    void chooseDevice(const TicketPrinter &device);
    // The two text fields; the record follows them.
    void setSettingsText(const QString &text);
    void setNameText(const QString &text);
    void setActive(bool active);
    void onUpdatePressed();
    QCoro::Task<> onSavePressed();
    void onCancelPressed();
    void reconvertPrinterMain();
    void onClosePressed();
    QCoro::Task<> onDeletePressed();
    QCoro::Task<> _performDeleteAction();
    QCoro::Task<PrintResult> onTestPressed();
    QCoro::Task<PrintResult> testPrinter(TicketPrinter printer);

    // Tests list their own devices; an empty function restores the platform's.
    static void setUsbLister(UsbLister lister);

signals:
    // The text fields took new values from the controller.
    void fieldsChanged();

private:
    void notice(bool success, const QString &message) const;
    void updateCurrent(const std::function<void(PrinterDeviceBrief &)> &change);

    JoblistprinterState m_state;
    QString m_settingsText;
    QString m_nameText;
    QList<PrinterLocationBrief> m_locations;
    QList<Choice> m_locationChoices;
    QStringList m_instructionSets{QStringLiteral("ESC")};
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};

namespace JoblistprinterBinding {
void dependencies(BindingScope &scope);
} // namespace JoblistprinterBinding
