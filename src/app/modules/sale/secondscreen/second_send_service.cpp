#include "second_send_service.h"

#include "common/service_locator.h"

void SecondSendService::sendAdInfo(Json images)
{
    m_sent.append({QStringLiteral("ad"), std::move(images)});
}

void SecondSendService::sendProfile(QString deptName, QString locale)
{
    Json profile = Json::object();
    profile["deptName"] = deptName.toStdString();
    profile["locale"] = locale.toStdString();
    m_sent.append({QStringLiteral("profile"), std::move(profile)});
}

void SecondSendService::sendBackIdle()
{
    m_sent.append({backIdleCode, nullptr});
}

void SecondSendService::sendAccSettingsInfo(Json accSettings)
{
    m_sent.append({QStringLiteral("accSettings"), std::move(accSettings)});
}

SecondSendService &SecondSendService::instance()
{
    if (auto found = ServiceLocator::find<SecondSendService>())
        return *found;
    return *ServiceLocator::putIfAbsent<SecondSendService>(std::make_shared<SecondSendService>());
}
