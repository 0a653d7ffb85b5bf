/*
 * Reads a scale through a native driver library that is resolved at run time. open(), close() and
 * getResult() each go through load(), which tries the library once and remembers the outcome, so a
 * missing driver shows up as false or a zero weight. Notifications from the driver are passed by
 * nativeCallback() to the single instance's thread before they are logged.
 */
#include "hprt_scales_helper.h"

#include "common/logging/logger_manager.h"
#include "utils/strict_number.h"

#include <QCoreApplication>

#include <cstring>

HPRTScalesHelper &HPRTScalesHelper::instance()
{
    static HPRTScalesHelper helper;
    return helper;
}

HPRTScalesHelper::HPRTScalesHelper() = default;

void HPRTScalesHelper::setLibraryName(const QString &name)
{
    // Once loading has been tried, even without success, the name is fixed.
    if (m_tried)
        return;
    m_name = name.isEmpty() ? QString(defaultLibraryName) : name;
}

bool HPRTScalesHelper::load()
{
    // A failed load is not repeated. m_open doubles as the success flag, which is why it is
    // assigned last, after every entry point has been found.
    if (m_tried)
        return m_open != nullptr;
    m_tried = true;
    m_library.setFileName(m_name);
    if (!m_library.load()) {
        LoggerManager::instance().info(
            QStringLiteral("scale driver library %1 did not load").arg(m_name),
            m_library.errorString());
        return false;
    }
    m_setModuleCallBack =
        reinterpret_cast<SetModuleCallBackFn>(m_library.resolve("OPO_SetModuleCallBack"));
    auto open = reinterpret_cast<OpenFn>(m_library.resolve("OPO_Open"));
    m_close = reinterpret_cast<NoArgumentFn>(m_library.resolve("OPO_Close"));
    m_setAutoMode = reinterpret_cast<NoArgumentFn>(m_library.resolve("OPO_SetAutoMode"));
    m_getResult = reinterpret_cast<GetResultFn>(m_library.resolve("OPO_GetResult"));
    if (!m_setModuleCallBack || !open || !m_close || !m_setAutoMode || !m_getResult) {
        LoggerManager::instance().info(
            QStringLiteral("scale driver library %1 lacks an entry point").arg(m_name));
        return false;
    }
    m_open = open;
    return true;
}

bool HPRTScalesHelper::open(const QString &port, const QString &baudRate)
{
    if (!load())
        return false;
    // The named byte array keeps the text alive while the driver reads it; port COM1 at 9600 is
    // passed as COM1:9600.
    const QByteArray argument = (port + QLatin1Char(':') + baudRate).toUtf8();
    if (m_open(argument.constData()) != 1)
        return false;
    // Mode and callback are set only after the driver has accepted the port.
    m_setAutoMode();
    m_setModuleCallBack(&HPRTScalesHelper::nativeCallback);
    return true;
}

bool HPRTScalesHelper::close()
{
    return load() && m_close() == 1;
}

Decimal HPRTScalesHelper::getResult()
{
    if (!load())
        return Decimal();
    unsigned char buffer[kResultBufferSize] = {};
    if (m_getResult(buffer, kResultBufferSize) != 1)
        return Decimal();
    // A driver that fills all 100 bytes leaves no terminating zero.
    const auto *text = reinterpret_cast<const char *>(buffer);
    // The length is bounded by the buffer, so the text is never read past its end. A reading such
    // as "a,b,c,d, 1.25 " gives 1.25.
    const size_t length = strnlen(text, kResultBufferSize);
    const QStringList fields = QString::fromUtf8(text, qsizetype(length)).split(QLatin1Char(','));
    if (length == 0 || fields.size() < 5)
        return Decimal();
    // White space around the reading is the driver's padding; an exponent
    // or anything inside is no weight.
    return StrictNumber::read(QStringView(fields.at(4)).trimmed(), {.sign = true, .point = true})
        .value_or(Decimal());
}

void HPRTScalesHelper::callback(const QString &text, std::int32_t code)
{
    LoggerManager::instance().info(QStringLiteral("scale driver: %1 (%2)").arg(text).arg(code));
}

void HPRTScalesHelper::nativeCallback(const char *text, std::int32_t code)
{
    // The text is copied before returning because the queued call runs later, when the driver's
    // pointer may no longer be valid.
    const QString copy = text ? QString::fromUtf8(text) : QString();
    QMetaObject::invokeMethod(
        &instance(), [copy, code] { instance().callback(copy, code); }, Qt::QueuedConnection);
}
