#include "utils/pinyin.h"

#include <QHash>

#include <unicode/utrans.h>

#include <memory>

namespace {
namespace pinyin_convert {

constexpr char32_t kZero = U'\u3007';

struct TransliteratorClose {
    void operator()(UTransliterator *transliterator) const { utrans_close(transliterator); }
};
using Transliterator = std::unique_ptr<UTransliterator, TransliteratorClose>;

// Null when ICU lacks the rules: the names then file under the character.
Transliterator open()
{
    static const QString id = QStringLiteral("Traditional-Simplified; Han-Latin; Latin-ASCII");
    UErrorCode status = U_ZERO_ERROR;
    UTransliterator *opened = utrans_openU(reinterpret_cast<const UChar *>(id.utf16()), int32_t(id.size()),
                                           UTRANS_FORWARD, nullptr, 0, nullptr, &status);
    if (U_FAILURE(status)) {
        utrans_close(opened);
        return {};
    }
    return Transliterator(opened);
}

QString convert(UTransliterator *transliterator, const QString &character)
{
    if (!transliterator)
        return character;
    // A Han syllable is at most six Latin letters; room for a few more.
    QString buffer = character;
    buffer.resize(32);
    int32_t length = int32_t(character.size());
    int32_t limit = length;
    UErrorCode status = U_ZERO_ERROR;
    utrans_transUChars(transliterator, reinterpret_cast<UChar *>(buffer.data()), &length,
                       int32_t(buffer.size()), 0, &limit, &status);
    if (U_FAILURE(status) || length <= 0)
        return character;
    buffer.truncate(length);
    return buffer;
}

} // namespace pinyin_convert
} // namespace

bool Pinyin::isChinese(const QString &name)
{
    if (name == QString(QChar(ushort(pinyin_convert::kZero))))
        return true;
    for (const QChar c : name)
        if (c.unicode() >= 0x4E00 && c.unicode() <= 0x9FA5)
            return true;
    return false;
}

QString Pinyin::firstLetter(const QString &name)
{
    if (name.isEmpty())
        return {};
    char32_t first = name.at(0).unicode();
    if (name.at(0).isHighSurrogate() && name.size() > 1 && name.at(1).isLowSurrogate())
        first = QChar::surrogateToUcs4(name.at(0), name.at(1));
    // The converter may leave the zero character as it is; it reads "ling".
    if (first == pinyin_convert::kZero)
        return QStringLiteral("L");
    thread_local pinyin_convert::Transliterator transliterator = pinyin_convert::open();
    thread_local QHash<char32_t, QString> letters;
    const auto known = letters.constFind(first);
    if (known != letters.constEnd())
        return *known;
    const QString character = QString::fromUcs4(&first, 1);
    const QString reading = pinyin_convert::convert(transliterator.get(), character);
    const QString letter = reading.left(QChar::isHighSurrogate(reading.at(0).unicode()) ? 2 : 1).toUpper();
    letters.insert(first, letter);
    return letter;
}
