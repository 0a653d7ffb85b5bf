#include "id_generator.h"

#include <QRandomGenerator>
#include <QUuid>

#include <array>

namespace {
IdGenerator *s_generator = nullptr;
} // namespace

IdGenerator &IdGenerator::instance()
{
    static SystemIdGenerator system;
    return s_generator ? *s_generator : system;
}

void IdGenerator::setInstance(IdGenerator *generator)
{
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
    std::array<quint64, 2> words{m_engine(), m_engine()};
    QByteArray bytes(reinterpret_cast<const char *>(words.data()), 16);
    bytes[6] = char((bytes[6] & 0x0f) | 0x40); // version 4
    bytes[8] = char((bytes[8] & 0x3f) | 0x80); // RFC 4122 variant
    return QUuid::fromRfc4122(bytes).toString(QUuid::WithoutBraces);
}

quint64 SeededIdGenerator::randomInt(quint64 bound)
{
    return std::uniform_int_distribution<quint64>(0, bound - 1)(m_engine);
}
