#pragma once

#include "common/api_response.h"
#include "data/application/service/support_archive.h"
#include "data/application/service/support_recipients.h"
#include "services/mail/mail_service.h"

#include <QString>

#include <qcoro/qcorotask.h>

#include <optional>

class DbDataProvider;

// Answers the cloud's support requests for this terminal's logs or database:
// each is zipped and mailed, and the answered requests are marked complete.
class PosSupportsSyncDataService {
public:
    // The process's database, mail relay and support recipients.
    PosSupportsSyncDataService();
    PosSupportsSyncDataService(DbDataProvider &db, MailService mail, SupportRecipients recipients);
    virtual ~PosSupportsSyncDataService() = default;

    [[nodiscard]] virtual QCoro::Task<ApiResponse<bool>> processPosPush();
    // Data true when the mail went out.
    [[nodiscard]] QCoro::Task<ApiResponse<bool>> pushDBToSupport(QString requestTime,
                                                                 QString recipient);
    [[nodiscard]] QCoro::Task<ApiResponse<bool>> processPosPushLog(QString requestTime,
                                                                   QString recipient);

    // An upload the operator started: mailed to the installation's support
    // address (none configured: nothing is sent and the result says so).
    [[nodiscard]] QCoro::Task<PrintResult> mailToSupport(SupportArchive::Archive archive,
                                                         QString subject);
    const SupportRecipients &recipients() const { return m_recipients; }

private:
    // "<merchant>(<dept>)-(<machine>)-(<requestTime>)-<suffix>", cleaned.
    QString archiveName(const QString &requestTime, const QString &suffix) const;
    [[nodiscard]] QCoro::Task<bool> mail(QString recipient, SupportArchive::Archive archive,
                                         QString subject);
    [[nodiscard]] QCoro::Task<PrintResult> send(QString recipient, SupportArchive::Archive archive,
                                                QString subject);
    bool refused(const QString &recipient) const;

    DbDataProvider &m_db;
    MailService m_mail;
    SupportRecipients m_recipients;
};
