#pragma once

#include "data/basic/person_attendance.h"
#include "data/services/net_work_utils.h"

#include <QList>
#include <QObject>
#include <QProperty>
#include <QString>

enum class LoginUITypes { password = 0, pin = 1 };

// The login screen's state; views subscribe to the properties they show.
class LoginState : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString title READ title WRITE setTitle NOTIFY titleChanged BINDABLE bindableTitle)
    Q_PROPERTY(LoginUITypes uiType READ uiType WRITE setUiType NOTIFY uiTypeChanged BINDABLE
                   bindableUiType)
    Q_PROPERTY(bool attendanceEnabled READ attendanceEnabled WRITE setAttendanceEnabled NOTIFY
                   attendanceEnabledChanged BINDABLE bindableAttendanceEnabled)
    Q_PROPERTY(QString pin READ pin WRITE setPin NOTIFY pinChanged BINDABLE bindablePin)
    Q_PROPERTY(NetWorkUtils::ConnectionKind connectivity READ connectivity WRITE setConnectivity
                   NOTIFY connectivityChanged BINDABLE bindableConnectivity)
    Q_PROPERTY(bool hasNewVersion READ hasNewVersion WRITE setHasNewVersion NOTIFY
                   hasNewVersionChanged BINDABLE bindableHasNewVersion)
    Q_PROPERTY(QString deptName READ deptName WRITE setDeptName NOTIFY deptNameChanged BINDABLE
                   bindableDeptName)
    Q_PROPERTY(qint64 branchId READ branchId WRITE setBranchId NOTIFY branchIdChanged BINDABLE
                   bindableBranchId)
    Q_PROPERTY(int userFilter READ userFilter WRITE setUserFilter NOTIFY userFilterChanged BINDABLE
                   bindableUserFilter)
public:
    using QObject::QObject;

    QString title() const { return m_title; }
    void setTitle(const QString &value) { m_title = value; }
    QBindable<QString> bindableTitle() { return &m_title; }

    LoginUITypes uiType() const { return m_uiType; }
    void setUiType(LoginUITypes value) { m_uiType = value; }
    QBindable<LoginUITypes> bindableUiType() { return &m_uiType; }

    bool attendanceEnabled() const { return m_attendanceEnabled; }
    void setAttendanceEnabled(bool value) { m_attendanceEnabled = value; }
    QBindable<bool> bindableAttendanceEnabled() { return &m_attendanceEnabled; }

    // The persons of the grid. They carry no attendance code.
    const QList<PersonAttendance> &quickUsers() const { return m_quickUsers; }
    int quickUserCount() const { return m_quickUserCount; }
    // Notifies on every call, also with the same count: the grid rebuilds.
    void setQuickUsers(QList<PersonAttendance> users);

    QString pin() const { return m_pin; }
    void setPin(const QString &value) { m_pin = value; }
    QBindable<QString> bindablePin() { return &m_pin; }

    NetWorkUtils::ConnectionKind connectivity() const { return m_connectivity; }
    void setConnectivity(NetWorkUtils::ConnectionKind value) { m_connectivity = value; }
    QBindable<NetWorkUtils::ConnectionKind> bindableConnectivity() { return &m_connectivity; }

    bool hasNewVersion() const { return m_hasNewVersion; }
    void setHasNewVersion(bool value) { m_hasNewVersion = value; }
    QBindable<bool> bindableHasNewVersion() { return &m_hasNewVersion; }

    QString deptName() const { return m_deptName; }
    void setDeptName(const QString &value) { m_deptName = value; }
    QBindable<QString> bindableDeptName() { return &m_deptName; }

    qint64 branchId() const { return m_branchId; }
    void setBranchId(qint64 value) { m_branchId = value; }
    QBindable<qint64> bindableBranchId() { return &m_branchId; }

    // -1 every person (attendance off), 0 the persons at work, 1 attendance.
    int userFilter() const { return m_userFilter; }
    void setUserFilter(int value) { m_userFilter = value; }
    QBindable<int> bindableUserFilter() { return &m_userFilter; }

signals:
    void titleChanged();
    void uiTypeChanged();
    void attendanceEnabledChanged();
    void quickUserCountChanged();
    void pinChanged();
    void connectivityChanged();
    void hasNewVersionChanged();
    void deptNameChanged();
    void branchIdChanged();
    void userFilterChanged();

private:
    Q_OBJECT_BINDABLE_PROPERTY(LoginState, QString, m_title, &LoginState::titleChanged)
    Q_OBJECT_BINDABLE_PROPERTY_WITH_ARGS(LoginState, LoginUITypes, m_uiType, LoginUITypes::pin,
                                         &LoginState::uiTypeChanged)
    Q_OBJECT_BINDABLE_PROPERTY_WITH_ARGS(LoginState, bool, m_attendanceEnabled, false,
                                         &LoginState::attendanceEnabledChanged)
    Q_OBJECT_BINDABLE_PROPERTY(LoginState, QString, m_pin, &LoginState::pinChanged)
    Q_OBJECT_BINDABLE_PROPERTY_WITH_ARGS(LoginState, NetWorkUtils::ConnectionKind, m_connectivity,
                                         NetWorkUtils::ConnectionKind::none,
                                         &LoginState::connectivityChanged)
    Q_OBJECT_BINDABLE_PROPERTY_WITH_ARGS(LoginState, bool, m_hasNewVersion, false,
                                         &LoginState::hasNewVersionChanged)
    Q_OBJECT_BINDABLE_PROPERTY(LoginState, QString, m_deptName, &LoginState::deptNameChanged)
    Q_OBJECT_BINDABLE_PROPERTY_WITH_ARGS(LoginState, qint64, m_branchId, 0,
                                         &LoginState::branchIdChanged)
    Q_OBJECT_BINDABLE_PROPERTY_WITH_ARGS(LoginState, int, m_userFilter, 0,
                                         &LoginState::userFilterChanged)

    QList<PersonAttendance> m_quickUsers;
    int m_quickUserCount = 0;
};
