#pragma once

#include <QMetaEnum>
#include <QString>

// "Enumeration.member", e.g. "PaymentStepEnum.coupon", for any enumeration
// declared with Q_ENUM or Q_ENUM_NS.
template<typename E> QString enumText(E value)
{
    const QMetaEnum meta = QMetaEnum::fromType<E>();
    return QString::fromLatin1(meta.enumName()) + QLatin1Char('.') +
           QString::fromLatin1(meta.valueToKey(int(value)));
}
