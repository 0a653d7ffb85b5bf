#pragma once

#include <QObject>
#include <QPointer>
#include <QStringList>

#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>

// Collects the digits of one PIN pad and decides an entry. The entry is kept
// only until its verdict; no log line carries it.
class InputController : public QObject {
    Q_OBJECT
public:
    using ValidationCallback = std::function<QCoro::Task<bool>(QString)>;

    explicit InputController(QObject *parent = nullptr);

    // A set correctString marks validate mode (it is compared only when no
    // callback decides); none is create mode.
    void initialize(bool autoValidate, std::optional<QString> correctString, int digits,
                    ValidationCallback validationCallback);

    void addCharacter(const QString &digit);
    void removeCharacter();
    void clear();
    void setConfirmed();
    void unsetConfirmed();

    int digits() const { return m_digits; }
    int enteredCount() const { return int(m_entered.size()); }
    bool isComplete() const { return enteredCount() >= m_digits; }
    bool isCreateMode() const { return !m_correctString.has_value(); }
    bool hasFirstEntry() const { return !m_firstEntry.isEmpty(); }
    // Handed to the create-mode caller once the repeat matches.
    QString firstEntry() const { return m_firstEntry; }

signals:
    // The number of digits standing; the digits themselves stay inside.
    void inputChanged(int count);
    void verified(bool accepted);
    void confirmed(bool taken);

private:
    void verify();
    QCoro::Task<> runValidation(QString entry, bool report);
    void forgetEntry();

    int m_digits = 4;
    std::optional<QString> m_correctString;
    ValidationCallback m_validationCallback;
    bool m_autoValidate = true;
    QStringList m_entered;
    QString m_firstEntry;
};
