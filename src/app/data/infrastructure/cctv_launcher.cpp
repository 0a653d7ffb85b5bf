#include "cctv_launcher.h"

#include <QProcess>

namespace {

class ProcessCctvLauncher final : public CctvLauncher {
public:
    bool start(const QString &program, const QStringList &arguments) override
    {
        return QProcess::startDetached(program, arguments);
    }
};

std::shared_ptr<CctvLauncher> &slot()
{
    static std::shared_ptr<CctvLauncher> launcher = std::make_shared<ProcessCctvLauncher>();
    return launcher;
}

} // namespace

CctvLauncher &CctvLauncher::current()
{
    return *slot();
}

void CctvLauncher::setCurrent(std::shared_ptr<CctvLauncher> launcher)
{
    slot() = launcher ? std::move(launcher) : std::make_shared<ProcessCctvLauncher>();
}
