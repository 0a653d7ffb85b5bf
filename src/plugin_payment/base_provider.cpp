#include "base_provider.h"

QCoro::Task<> BaseProvider::initialize(Json settings, QPointer<QWidget> context)
{
    Q_UNUSED(context);
    m_settings = std::move(settings);
    co_return;
}

QCoro::Task<> BaseProvider::connect()
{
    co_return;
}

QCoro::Task<> BaseProvider::configure(QPointer<QWidget> context, Json settings,
                                      ConfigureDone done)
{
    Q_UNUSED(context);
    if (done)
        co_await done(std::move(settings));
}
