#pragma once

#include "common/pos_error.h"

// An operation a vendor does not offer, or a code no vendor answers to.
class UnimplementedError : public PosError {
public:
    explicit UnimplementedError(const QString &what)
        : PosError(QStringLiteral("UnimplementedError: ") + what)
    {
    }
};
