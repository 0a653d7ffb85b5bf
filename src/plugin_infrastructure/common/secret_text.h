#pragma once

#include <QString>

#include <vector>

// A secret held in memory only: it has no JSON form, no text form for logs
// and cannot be copied, and its characters are overwritten before they are
// released.
class SecretText {
public:
    SecretText() = default;
    ~SecretText() { wipe(); }
    SecretText(const SecretText &) = delete;
    SecretText &operator=(const SecretText &) = delete;

    // Replaces the secret; the old characters are overwritten first.
    void set(const QString &text);
    // A copy for the one call that needs the secret in clear.
    QString reveal() const;
    bool isEmpty() const { return m_chars.empty(); }
    // Overwrites the characters, then forgets them.
    void wipe();

private:
    // Own storage, never shared with a QString that may outlive it.
    std::vector<char16_t> m_chars;
};
