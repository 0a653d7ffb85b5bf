#pragma once

#include "utils/decimal.h"

#include <QLibrary>
#include <QObject>
#include <QString>

#include <cstdint>

// The one scale model read through its maker's driver library, loaded on
// first use by the name the deployment gives.
class HPRTScalesHelper : public QObject {
    Q_OBJECT
public:
    static constexpr QLatin1String defaultLibraryName{"ScalesSDK"};
    static constexpr int kResultBufferSize = 100;

    using CallbackFn = void (*)(const char *text, std::int32_t code);
    using SetModuleCallBackFn = void (*)(CallbackFn);
    using OpenFn = std::int32_t (*)(const char *);
    using NoArgumentFn = std::int32_t (*)();
    using GetResultFn = std::int32_t (*)(unsigned char *, std::int32_t);

    static HPRTScalesHelper &instance();

    // Takes effect before the library is first loaded.
    void setLibraryName(const QString &name);
    QString libraryName() const { return m_library.fileName(); }

    // "<port>:<baud>" to the driver; true when it answered 1.
    bool open(const QString &port, const QString &baudRate);
    bool close();
    // The fifth comma-separated field of the reading; 0 when there is none.
    Decimal getResult();
    // The driver's notification, which may arrive on any thread.
    void callback(const QString &text, std::int32_t code);

private:
    HPRTScalesHelper();
    bool load();
    static void nativeCallback(const char *text, std::int32_t code);

    QLibrary m_library;
    QString m_name = defaultLibraryName;
    bool m_tried = false;
    SetModuleCallBackFn m_setModuleCallBack = nullptr;
    OpenFn m_open = nullptr;
    NoArgumentFn m_close = nullptr;
    NoArgumentFn m_setAutoMode = nullptr;
    GetResultFn m_getResult = nullptr;
};
