/*
 * Turns a list of valid inputs into a repeatable stream of damaged ones. next() copies one input
 * and passes it one to three times through mutateOnce(), which picks among nine kinds of damage;
 * reads() cuts the result into pieces. All choices come from one generator, so a seed repeats a
 * run only if the inputs and the order of calls stay the same. Adding or removing a single draw
 * changes everything after it.
 */
#include "support/mutation/byte_mutator.h"

#include <QtGlobal>

#include <iostream>

namespace {

// An unset or unreadable variable gives the default seed; 0 is accepted as a seed.
quint32 seedFromEnvironment()
{
    bool ok = false;
    const quint32 seed = qEnvironmentVariable("POS_MUTATION_SEED").toUInt(&ok);
    return ok ? seed : ByteMutator::defaultSeed;
}

// Texts a lenient number reader takes for a number, or a frame end.
const QByteArray kNumberNoise[] = {"-",
                                   "+",
                                   ".",
                                   "e-400",
                                   "e34",
                                   "1e-400",
                                   " ",
                                   "\t",
                                   "\r",
                                   "0x1",
                                   "-0",
                                   "inf",
                                   "nan",
                                   "99999999999999999999",
                                   QByteArray("\0", 1)};
const QByteArray kInvalidUtf8[] = {"\xff",     "\xc3\x28", "\xed\xa0\x80", "\xf8\x88\x80\x80\x80",
                                   "\xe2\x82", "\xc0\xaf"};

} // namespace

// m_random is seeded from m_seed, so m_seed must stay declared before it in the class.
ByteMutator::ByteMutator(QList<QByteArray> valid)
    : m_valid(std::move(valid))
    , m_seed(seedFromEnvironment())
    , m_random(m_seed)
{
    // next() takes a remainder by the list's size, so an empty list is not allowed.
    Q_ASSERT(!m_valid.isEmpty());
}

void ByteMutator::announce(const char *reader, int count) const
{
    std::cout << "[mutation] " << reader << ": seed " << m_seed << ", " << count
              << " inputs (POS_MUTATION_SEED and POS_MUTATION_COUNT repeat or widen the run)"
              << std::endl;
}

int ByteMutator::count(int fallback)
{
    bool ok = false;
    const int count = qEnvironmentVariable("POS_MUTATION_COUNT").toInt(&ok);
    // Zero, negative and unreadable counts use the fallback, so the variable cannot turn a run
    // into one without inputs.
    return ok && count > 0 ? count : fallback;
}

// With inclusiveEnd the result may equal the size, which suits an insert or a new length; without
// it the result is an index. Three bytes give 0 to 3 or 0 to 2. Empty input gives 0, which is no
// valid index, so callers that index check for emptiness first.
qsizetype ByteMutator::position(const QByteArray &bytes, bool inclusiveEnd)
{
    const qsizetype size = bytes.size() + (inclusiveEnd ? 1 : 0);
    return size <= 0 ? 0 : qsizetype(m_random() % quint32(size));
}

QByteArray ByteMutator::next()
{
    // Remembered for origin(), so a failing test can show the input it came from. The mutations
    // work on a copy and leave m_valid as it was.
    m_origin = qsizetype(m_random() % quint32(m_valid.size()));
    QByteArray bytes = m_valid.at(m_origin);
    const int rounds = 1 + int(m_random() % 3);
    for (int i = 0; i < rounds; ++i)
        mutateOnce(bytes);
    return bytes;
}

void ByteMutator::mutateOnce(QByteArray &bytes)
{
    switch (m_random() % 9) {
    case 0: // bit flips
        for (int n = 1 + int(m_random() % 4); n > 0 && !bytes.isEmpty(); --n)
            bytes[position(bytes)] = char(bytes.at(position(bytes)) ^ (1 << (m_random() % 8)));
        return;
    case 1: // truncation
        // The new length runs from 0 to the full size, so the input may end up empty or unchanged.
        bytes.truncate(position(bytes, true));
        return;
    case 2: { // an odd length field: the four digits after a frame start
        const qsizetype at = bytes.indexOf('#');
        // The last entry is a random number padded to four digits, 42 becoming "0042". It is drawn
        // whenever this case runs, even if another entry is picked.
        const QByteArray odd[] = {
            "0000", "9999", "00a7", " 161",
            "-161", "0007", "1e02", QByteArray::number(m_random() % 10000).rightJustified(4, '0')};
        // The four digits are overwritten only if four bytes follow the '#'; otherwise the field
        // is inserted at a random place.
        if (at >= 0 && bytes.size() >= at + 5)
            bytes.replace(at + 1, 4, odd[m_random() % std::size(odd)]);
        else
            bytes.insert(position(bytes, true), odd[m_random() % std::size(odd)]);
        return;
    }
    case 3: { // number noise next to a digit
        qsizetype at = position(bytes, true);
        // Searches from a random place, wrapping round the end, for the first digit and settles
        // just before or after it. Without a digit the random place stands.
        for (qsizetype i = 0; i < bytes.size(); ++i) {
            const qsizetype j = (at + i) % bytes.size();
            if (bytes.at(j) >= '0' && bytes.at(j) <= '9') {
                at = j + qsizetype(m_random() % 2);
                break;
            }
        }
        const QByteArray &noise = kNumberNoise[m_random() % std::size(kNumberNoise)];
        // Overwriting keeps the length and needs room. In "#0161" at 3, "0x1" would need 6 bytes
        // of 5, so it is inserted: "#010x161".
        if (m_random() % 2 && at + noise.size() <= bytes.size())
            bytes.replace(at, noise.size(), noise);
        else
            bytes.insert(at, noise);
        return;
    }
    case 4: // NULs
        for (int n = 1 + int(m_random() % 3); n > 0; --n) {
            const qsizetype at = position(bytes, true);
            if (m_random() % 2 && at < bytes.size())
                bytes[at] = '\0';
            else
                bytes.insert(at, '\0');
        }
        return;
    case 5: // invalid UTF-8
        bytes.insert(position(bytes, true), kInvalidUtf8[m_random() % std::size(kInvalidUtf8)]);
        return;
    case 6: { // a long run of one of the input's own bytes or a framing byte
        const char framing[] = {'#', '{', '[', '"', '0', ' ', '\n', '\r', '\x03', '\x1e'};
        const char c = !bytes.isEmpty() && m_random() % 2
                           ? bytes.at(position(bytes))
                           : framing[m_random() % std::size(framing)];
        // Now and then longer than any reader's buffer.
        const qsizetype length = m_random() % 50 == 0 ? 70'000 + qsizetype(m_random() % 4096)
                                                      : 1 + qsizetype(m_random() % 512);
        bytes.insert(position(bytes, true), QByteArray(length, c));
        return;
    }
    case 7: { // a splice with another valid input
        const QByteArray &other = m_valid.at(qsizetype(m_random() % quint32(m_valid.size())));
        // mid() stops at the end of the other input: from 7 in ten bytes, a length of 9 gives
        // three. The other input may be the same one.
        const qsizetype from = position(other);
        bytes.insert(position(bytes, true), other.mid(from, position(other, true)));
        return;
    }
    default: // a byte replaced by any other
        if (!bytes.isEmpty())
            bytes[position(bytes)] = char(m_random() % 256);
        return;
    }
}

QList<QByteArray> ByteMutator::reads(const QByteArray &bytes)
{
    QList<QByteArray> reads;
    for (qsizetype at = 0; at < bytes.size();) {
        // Pieces are 1 to 300 bytes and the last is cut to what is left: 500 bytes drawn as 300
        // and 250 give 300 and 200. Joined, they are the input again; empty input gives no reads.
        const qsizetype size = 1 + qsizetype(m_random() % 300);
        reads.append(bytes.mid(at, size));
        at += size;
    }
    return reads;
}
