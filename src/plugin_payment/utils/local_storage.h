#pragma once

#include "common/json.h"
#include "common/pos_error.h"

#include <QString>

#include <qcoro/qcorotask.h>

#include <optional>

namespace payment {

// Raised by every read or write before init has run.
class MissingStoreError : public PosError {
public:
    MissingStoreError()
        : PosError(QStringLiteral("The payment store is not initialised"))
    {
    }
};

// The plug-in's preferences: vendor settings as JSON texts under fixed keys
// ("linkly_on_perm_settings"), kept in the terminal's preferences store.
// Credentials never go here: they belong in the SecretStore under
// "payment/<vendor>/<name>".
class LocalStorage {
public:
    static LocalStorage &instance();

    // Later calls return at once.
    QCoro::Task<> init();
    bool isInitialised() const { return m_ready; }

    // Nothing when the key is absent; a stored text that is not JSON throws PosError.
    QCoro::Task<std::optional<Json>> getJSON(QString key) const;
    QCoro::Task<bool> setJSON(QString key, Json value);
    // An empty text when the key is absent.
    QCoro::Task<QString> getString(QString key) const;
    QCoro::Task<bool> setString(QString key, QString value);
    QCoro::Task<bool> remove(QString key);

    // Back to the state before init, as a new process starts.
    static void resetForTests();

private:
    LocalStorage() = default;
    void requireStore() const;

    bool m_ready = false;
};

// Where a vendor's credential lives in the SecretStore.
QString secretKey(const QString &vendor, const QString &name);

} // namespace payment
