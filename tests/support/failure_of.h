#pragma once

#include "common/pos_error.h"

#include <string>

// The PosError text of a call that must fail, or "no failure".
template<typename F> std::string failureOf(F &&call)
{
    try {
        call();
    } catch (const PosError &e) {
        return e.message().toStdString();
    }
    return "no failure";
}
