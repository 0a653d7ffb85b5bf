#pragma once

#include <QByteArray>
#include <QList>

#include <random>

// Seeded mutations of valid device bytes, for the readers of peer and device
// bytes: bit flips, truncations, odd length and number fields, NULs, invalid
// UTF-8, long runs and splices of two frames. The seed comes from
// POS_MUTATION_SEED, with a fixed default so that CI runs are repeatable;
// a test prints it, and POS_MUTATION_COUNT scales its count.
class ByteMutator {
public:
    static constexpr quint32 defaultSeed = 918'273'645;

    explicit ByteMutator(QList<QByteArray> valid);

    // The seed in use and the count a test asked for, after the environment.
    quint32 seed() const { return m_seed; }
    static int count(int fallback);
    // Prints the reader's name, the seed and the count.
    void announce(const char *reader, int count) const;

    // One to three mutations of one of the valid inputs.
    QByteArray next();
    // A random cut of the bytes into reads, as a socket or a port delivers them.
    QList<QByteArray> reads(const QByteArray &bytes);
    // The valid input the last next() started from.
    const QByteArray &origin() const { return m_valid.at(m_origin); }

private:
    void mutateOnce(QByteArray &bytes);
    qsizetype position(const QByteArray &bytes, bool inclusiveEnd = false);

    QList<QByteArray> m_valid;
    quint32 m_seed;
    std::mt19937 m_random;
    qsizetype m_origin = 0;
};
