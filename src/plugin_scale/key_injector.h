#pragma once

#include <QString>

// Types a text as keyboard input, so that the scanner capture receives a
// scanner-scale's barcode as it receives a keyboard scanner's.
class KeyInjector {
public:
    virtual ~KeyInjector() = default;
    // False when the text could not be delivered.
    virtual bool typeText(const QString &text) = 0;
};

// Posts a press and a release per character, then Return, to the object
// that holds the focus.
class FocusKeyInjector final : public KeyInjector {
public:
    bool typeText(const QString &text) override;
};
