/*
 * Starts the listed day at today's local midnight, by Clock.
 */
#include "cashfloat_state.h"

#include "common/clock.h"

CashfloatState::CashfloatState(QObject *parent)
    : QObject(parent)
    , queryDate(QDateTime(Clock::instance().nowLocal().date(), QTime(0, 0)))
{
}
