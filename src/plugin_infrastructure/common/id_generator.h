#pragma once

#include <QString>

#include <random>

// The one source of random ids, injectable so tests get repeatable keys.
class IdGenerator {
public:
    virtual ~IdGenerator() = default;

    // A random version 4 UUID in its 36-character lower-case text form.
    virtual QString uuidV4() = 0;
    // A uniformly random integer in [0, bound); bound must be above 0.
    virtual quint64 randomInt(quint64 bound) = 0;

    // A name-based (version 5) UUID in the project's own namespace: one name
    // always gives the same id, so a retried write keeps its key.
    static QString nameBasedUuid(const QString &name);

    static IdGenerator &instance();
    // Tests install a seeded generator; nullptr restores the system one.
    static void setInstance(IdGenerator *generator);
};

class SystemIdGenerator final : public IdGenerator {
public:
    QString uuidV4() override;
    quint64 randomInt(quint64 bound) override;
};

// Repeatable ids from a seed, for tests and benchmark data.
class SeededIdGenerator final : public IdGenerator {
public:
    explicit SeededIdGenerator(quint64 seed)
        : m_engine(seed)
    {
    }
    QString uuidV4() override;
    quint64 randomInt(quint64 bound) override;

private:
    std::mt19937_64 m_engine;
};
