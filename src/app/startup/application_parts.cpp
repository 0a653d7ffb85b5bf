#include "application_parts.h"

#include "core/main_window.h"
#include "startup/ready_line.h"

#include <QPointer>

namespace {

// Stands in for the terminal configuration service until it is wired here:
// the built-in values, no stored settings, one notification at the first load.
class BuiltInStartupConfig : public StartupConfig {
public:
    InfraOptionValues optionValues() const override { return {}; }
    bool authCompleted() const override { return false; }
    std::optional<AccInformationSetting> accSettings() const override { return m_accSettings; }
    QCoro::Task<std::optional<DeptBriefDTO>> getDeptInfo() override { return deptInfo(m_dept); }
    std::optional<TicketPrinter> defaultPrinter() const override { return std::nullopt; }
    void setAccSettings(std::optional<AccInformationSetting> settings) override
    {
        m_accSettings = std::move(settings);
    }
    void setAttendanceEnabled(bool) override {}
    void setDeptInfo(DeptBriefDTO dept) override { m_dept = std::move(dept); }
    void setDefaultCustomerCode(QString) override {}

    bool needReinitDatabase() const override { return false; }
    void setNeedReinitDatabase(bool) override {}
    void setInitialDataLoaded(bool) override {}
    bool needSyncInitialData() const override { return true; }
    void setOnSettingChanged(std::function<QCoro::Task<>()> callback) override
    {
        m_onChanged = std::move(callback);
    }
    QCoro::Task<SettingsLoadOutcome> initLoad() override { return notifyOnce(m_onChanged); }

private:
    static QCoro::Task<std::optional<DeptBriefDTO>> deptInfo(std::optional<DeptBriefDTO> dept)
    {
        co_return dept;
    }
    static QCoro::Task<SettingsLoadOutcome> notifyOnce(std::function<QCoro::Task<>()> onChanged)
    {
        if (onChanged) {
            auto changed = onChanged();
            co_await changed;
        }
        co_return SettingsLoadOutcome{};
    }

    std::optional<AccInformationSetting> m_accSettings;
    std::optional<DeptBriefDTO> m_dept;
    std::function<QCoro::Task<>()> m_onChanged;
};

} // namespace

StartupParts applicationStartupParts()
{
    StartupParts parts;
    parts.createConfig = [] { return std::make_shared<BuiltInStartupConfig>(); };
    parts.showRoot = [](std::shared_ptr<StartupConfig>) {
        auto *window = new MainWindow;
        window->setAttribute(Qt::WA_DeleteOnClose);
        ReadyLine::watch(window);
        window->showFullScreen();
    };
    return parts;
}
