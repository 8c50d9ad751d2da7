#pragma once
// Stopping a study: the stop token its throws look at (ThrowStop.h); a stop
// ends the study with TStudyStopped.

#include "ThrowStop.h"
