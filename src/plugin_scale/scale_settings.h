#pragma once

#include "data/common/record_fields.h"

#include <QList>
#include <QString>
#include <QVariantMap>

// The plug-in's own settings record, kept as JSON text under "scale_settings".
class ScaleSettings : public JsonRecord<ScaleSettings> {
public:
    static constexpr QLatin1String storageKey{"scale_settings"};

    QString port;
    qint64 scale = -1;
    qint64 mode = 0;

    static const RecordSchema<ScaleSettings> &schema();
};

extern template class RecordSchema<ScaleSettings>;

// Line settings of a scale type; parity and flow control use libserialport's
// numbering (parity 0 none, 1 odd, 2 even; flow 0 none, 1 XON/XOFF).
struct ScaleLineParams {
    int baudRate = 9600;
    int dataBits = 7;
    int stopBits = 1;
    int parity = 0;
    int flowCtrl = 0;

    bool operator==(const ScaleLineParams &) const = default;
};

namespace ScaleTypes {

ScaleLineParams connectParams(qint64 type);
// The poll command as hexadecimal text; empty for types that are not polled.
QString pollCommand(qint64 type);
bool isScannerScale(qint64 type);

struct Entry {
    qint64 value;
    QString name;
};
// The types the settings dialog offers, in its order.
const QList<Entry> &scaleList();

} // namespace ScaleTypes
