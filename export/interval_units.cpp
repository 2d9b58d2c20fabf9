// Interval rounding and unit conversions.
#include "export/interval_units.h"
