/*
 * Hands out ids and random numbers through one replaceable generator. Callers ask instance(),
 * which answers the generator given to setInstance() or, when none is set, a system one built on
 * first use. The seeded class draws both its ids and its integers from one engine, so the order of
 * calls decides each result.
 */
#include "id_generator.h"

#include <QRandomGenerator>
#include <QUuid>

#include <array>

namespace {
IdGenerator *s_generator = nullptr;

// Fixed for good: ids made from names before stay the same ids.
const QUuid s_projectNamespace(0x3b6d8a52, 0x9c41, 0x4e0f, 0xa7, 0x1d, 0x5e, 0x82, 0xc4, 0x90, 0x3f,
                               0x6b);
} // namespace

QString IdGenerator::nameBasedUuid(const QString &name)
{
    return QUuid::createUuidV5(s_projectNamespace, name).toString(QUuid::WithoutBraces);
}

IdGenerator &IdGenerator::instance()
{
    static SystemIdGenerator system;
    return s_generator ? *s_generator : system;
}

void IdGenerator::setInstance(IdGenerator *generator)
{
    // Only the pointer is kept, so the generator must outlive its time as the instance.
    s_generator = generator;
}

QString SystemIdGenerator::uuidV4()
{
    return QUuid::createUuid().toString(QUuid::WithoutBraces);
}

quint64 SystemIdGenerator::randomInt(quint64 bound)
{
    return QRandomGenerator::global()->bounded(quint64(0), bound);
}

QString SeededIdGenerator::uuidV4()
{
    // Braced initialisers run left to right, so each id takes exactly two engine steps in a fixed
    // order.
    std::array<quint64, 2> words{m_engine(), m_engine()};
    QByteArray bytes(reinterpret_cast<const char *>(words.data()), 16);
    bytes[6] = char((bytes[6] & 0x0f) | 0x40); // version 4
    bytes[8] = char((bytes[8] & 0x3f) | 0x80); // RFC 4122 variant
    return QUuid::fromRfc4122(bytes).toString(QUuid::WithoutBraces);
}

quint64 SeededIdGenerator::randomInt(quint64 bound)
{
    // The distribution includes both ends: a bound of 6 gives 0 to 5.
    return std::uniform_int_distribution<quint64>(0, bound - 1)(m_engine);
}
