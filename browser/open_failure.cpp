// Placeholder until the open-failure report is built.
#include "browser/open_failure.h"

recovery_point_buffer recovery_point;

void report_open_failure() { __builtin_longjmp(recovery_point, 1); }
