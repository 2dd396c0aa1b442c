// The machine's par sheet: exact figures over every stop combination, the
// whole return of a bet, and measured figures from playing the machine.
#pragma once

#include "exact.h"
#include "meters.h"
#include "play.h"
#include "wholereturn.h"
