/*
 * Picks an exception's text: a PosError's own QString, otherwise what() read as UTF-8.
 */
#include "pos_error.h"

QString exceptionText(const std::exception &e)
{
    if (const auto *pos = dynamic_cast<const PosError *>(&e))
        return pos->message();
    return QString::fromUtf8(e.what());
}
