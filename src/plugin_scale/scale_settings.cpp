#include "scale_settings.h"

template class RecordSchema<ScaleSettings>;

const RecordSchema<ScaleSettings> &ScaleSettings::schema()
{
    using F = Fields<ScaleSettings>;
    using S = ScaleSettings;
    static const RecordSchema<ScaleSettings> s{QStringLiteral("ScaleSettings"),
                                               {
                                                   F::text("port", &S::port),
                                                   F::integer("scale", &S::scale),
                                                   F::integer("mode", &S::mode),
                                               }};
    return s;
}

namespace ScaleTypes {

ScaleLineParams connectParams(qint64 type)
{
    switch (type) {
    case 0:
    case 10:
        return {9600, 8, 1, 0, 0};
    case 1:
    case 2:
    case 3:
    case 4:
    case 5:
    case 6:
        return {9600, 7, 1, 2, 0};
    case 7:
    case 8:
        return {9600, 7, 1, 1, 1};
    case 9:
        return {115200, 7, 1, 0, 0};
    default:
        return {9600, 7, 1, 0, 0};
    }
}

QString pollCommand(qint64 type)
{
    switch (type) {
    case 0:
    case 3:
    case 5:
        return QStringLiteral("05");
    case 1:
    case 2:
    case 4:
        return QStringLiteral("57");
    case 6:
        return QStringLiteral("0A570D");
    case 7:
        return QStringLiteral("31330301");
    case 8:
        return QStringLiteral("5331340D");
    default:
        return QString();
    }
}

bool isScannerScale(qint64 type)
{
    return type == 7 || type == 8;
}

const QList<Entry> &scaleList()
{
    static const QList<Entry> list{
        {-1, QStringLiteral("N/A")},
        {0, QStringLiteral("CAS (AP1W)")},
        {4, QStringLiteral("CAS (PD-II)")},
        {7, QStringLiteral("NCR RealPOS Scanner/Scale (Single Cable)")},
        {8, QStringLiteral("DATALOGIC Magellan (Single Cable)")},
        {9, QStringLiteral("HPRT CS1")},
        {10, QStringLiteral("CAS (PDN)")},
    };
    return list;
}

} // namespace ScaleTypes
