/*
 * Keeps a start-up configuration in public fields, which a test fills beforehand and reads
 * afterwards. Setters and getters work on the same fields, so what the code under test stores is
 * what it later reads. initLoad() notes its step, then fails, or runs the change callback and
 * returns the prepared outcome.
 */
#pragma once

#include "startup/startup_config.h"

#include <QStringList>

// A configuration service for tests: values set by the test, each change
// step recorded by name.
class RecordingStartupConfig : public StartupConfig {
public:
    InfraOptionValues values;
    bool completed = false;
    std::optional<AccInformationSetting> acc;
    std::optional<DeptBriefDTO> dept;
    // Empty until the setter is called, which tells "not set" from "set to off".
    std::optional<bool> attendance;
    // The marker text tells a setter that was not called from one that stored an empty code.
    QString defaultCustomerCode = QStringLiteral("unchanged");
    std::optional<TicketPrinter> printer;
    bool reinit = false;
    bool syncInitialData = true;
    std::optional<bool> initialDataLoaded;
    SettingsLoadOutcome loadOutcome;
    // Throws from initLoad when set.
    QString loadFailure;
    std::function<QCoro::Task<>()> onChanged;
    // Not owned. With null, steps are not recorded; otherwise the list must outlive this object's
    // use.
    QStringList *steps = nullptr;

    InfraOptionValues optionValues() const override { return values; }
    bool authCompleted() const override { return completed; }
    std::optional<AccInformationSetting> accSettings() const override { return acc; }
    QCoro::Task<std::optional<DeptBriefDTO>> getDeptInfo() override { return answer(dept); }
    std::optional<TicketPrinter> defaultPrinter() const override { return printer; }
    void setAccSettings(std::optional<AccInformationSetting> settings) override
    {
        acc = std::move(settings);
    }
    void setAttendanceEnabled(bool enabled) override { attendance = enabled; }
    void setDeptInfo(DeptBriefDTO info) override { dept = std::move(info); }
    void setDefaultCustomerCode(QString code) override { defaultCustomerCode = std::move(code); }

    bool needReinitDatabase() const override { return reinit; }
    void setNeedReinitDatabase(bool value) override { reinit = value; }
    void setInitialDataLoaded(bool value) override { initialDataLoaded = value; }
    bool needSyncInitialData() const override { return syncInitialData; }
    void setOnSettingChanged(std::function<QCoro::Task<>()> callback) override
    {
        onChanged = std::move(callback);
    }
    // Not a coroutine itself, so the step is recorded at the call, before the task is awaited.
    QCoro::Task<SettingsLoadOutcome> initLoad() override
    {
        record(QStringLiteral("initLoad"));
        return load(onChanged, loadOutcome, loadFailure);
    }

    void record(const QString &step)
    {
        if (steps)
            steps->append(step);
    }

private:
    static QCoro::Task<std::optional<DeptBriefDTO>> answer(std::optional<DeptBriefDTO> value)
    {
        co_return value;
    }
    // The parameters are taken by value and live in the coroutine, so later changes to the fields
    // do not reach a load under way.
    static QCoro::Task<SettingsLoadOutcome> load(std::function<QCoro::Task<>()> onChanged,
                                                 SettingsLoadOutcome outcome, QString failure)
    {
        // Tested first: with a failure set, the callback does not run.
        if (!failure.isEmpty())
            throw PosError(failure);
        if (onChanged) {
            auto changed = onChanged();
            co_await changed;
        }
        co_return outcome;
    }
};
