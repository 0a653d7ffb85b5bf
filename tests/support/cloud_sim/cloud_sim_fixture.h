#pragma once

#include "common/json.h"
#include "config/infrastructure_options.h"
#include "support/temp_folder_fixture.h"

#include <QByteArray>
#include <QString>

#include <memory>
#include <optional>

// The built cloud simulator, one process per test process: started on first
// use with its own temporary store and a free port, stopped when the
// application ends.
class CloudSimProcess {
public:
    static CloudSimProcess &instance();

    quint16 port() const { return m_port; }
    qint64 processId() const;
    QString baseUrl() const;
    QString merchant() const { return m_merchant; }
    QString storePath() const;

    struct Reply {
        int status = 0;
        QByteArray body;
        Json json() const;
    };
    // One HTTP request to the simulator, answered before it returns.
    Reply request(const QByteArray &method, const QString &path, const QByteArray &body = {},
                  const QList<std::pair<QByteArray, QByteArray>> &headers = {}) const;
    // An admin call; fails the test unless the envelope says "1000". Answers "data".
    Json admin(const QByteArray &method, const QString &path, const Json &body = nullptr) const;

    // "empty", "demo", or N uniform products.
    void resetEmpty() const;
    void resetDemo() const;
    void resetProducts(qint64 products) const;

    // The bodies of the list queries the simulator answered on an endpoint
    // ("datasync/sales-orders"), in order.
    QList<Json> listQueryBodies(const QString &endpoint) const;
    // The first stored row of a collection whose keyField holds key: the
    // clear values that the request log masks.
    std::optional<Json> storedRow(const QString &collection, const QString &key,
                                  const char *keyField) const;

    // The demo users with their passwords and PINs, from the owner-only file.
    Json credentials() const;
    QString passwordSalt() const;
    // The console output so far.
    QByteArray consoleOutput() const;

private:
    CloudSimProcess();
    void start();
    static void stop();

    quint16 m_port = 0;
    QString m_merchant;
};

// Each test starts from an empty store; a test seeds what it needs. The
// terminal's options point at the simulator, without a token.
class CloudSimFixture : public TempFolderFixture {
protected:
    void SetUp() override;
    void TearDown() override;

    CloudSimProcess &sim() { return CloudSimProcess::instance(); }
    // A demo user of the department: {"userCode", "password", "pin"}.
    Json demoUser(const QString &dept, const QString &userCode = QStringLiteral("cashier1"));
    // The options as after log-in to a department, without a token.
    void useDepartment(const QString &dept);

    std::shared_ptr<InfrastructureOptions> m_options;
};
