#pragma once

#include "common/provider_types.h"
#include "data/basic/acc_information_setting.h"
#include "data/basic/dept_brief_dto.h"
#include "services/print/model/ticket_printer.h"

#include <QString>
#include <QStringList>

#include <qcoro/qcorotask.h>

#include <optional>

// The configuration's values that the data layer's options copy.
struct InfraOptionValues {
    std::optional<QString> merchantID;
    std::optional<QString> deptCode;
    std::optional<QString> deptName;
    std::optional<QString> branchID;
    QString cloudServerAddress;
    QString serverNodeAddress;
    ProviderTypes providerType = ProviderTypes::remote;
    std::optional<QString> machineID;
    std::optional<QString> machineSimpleFlag;
    std::optional<QStringList> bindChannels;
};

// What the data-layer wiring reads of the terminal configuration, and the
// three values the data layer's events keep there. The configuration service
// answers it; tests give their own.
class InfraConfigBridge {
public:
    virtual ~InfraConfigBridge() = default;

    virtual InfraOptionValues optionValues() const = 0;
    // Signed in with the initial data loaded: the login-bound tasks may run.
    virtual bool authCompleted() const = 0;
    virtual std::optional<AccInformationSetting> accSettings() const = 0;
    virtual QCoro::Task<std::optional<DeptBriefDTO>> getDeptInfo() = 0;
    virtual std::optional<TicketPrinter> defaultPrinter() const = 0;

    virtual void setAccSettings(std::optional<AccInformationSetting> settings) = 0;
    // Stores the switch in the preferences and sets the configuration's own.
    virtual void setAttendanceEnabled(bool enabled) = 0;
    virtual void setDeptInfo(DeptBriefDTO dept) = 0;
    virtual void setDefaultCustomerCode(QString code) = 0;
};
