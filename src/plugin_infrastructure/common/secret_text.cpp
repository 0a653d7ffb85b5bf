#include "secret_text.h"

void SecretText::set(const QString &text)
{
    wipe();
    m_chars.reserve(std::size_t(text.size()));
    for (const QChar c : text)
        m_chars.push_back(c.unicode());
}

QString SecretText::reveal() const
{
    return QString(reinterpret_cast<const QChar *>(m_chars.data()), qsizetype(m_chars.size()));
}

void SecretText::wipe()
{
    // Volatile, so that the stores are not dropped as dead before the release.
    volatile char16_t *chars = m_chars.data();
    for (std::size_t i = 0; i < m_chars.size(); ++i)
        chars[i] = 0;
    m_chars.clear();
    m_chars.shrink_to_fit();
}
