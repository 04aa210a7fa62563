// Number formatting; see IntegerExtensions.h.
#include "ui/IntegerExtensions.h"

#include <cstdio>
#include <cstdlib>

namespace Talwick::TalwickUi {

// Formats counters as short text and clamps integers, without any shared state. The abbreviation
// works on the magnitude and puts the sign back at the end, so positive and negative amounts use
// the same thresholds.
std::string IntegerExtensions::AsAbbreviated(int targetInt) {
    // The magnitude in 64 bits, so that the most negative int has one too.
    long long m = std::llabs(static_cast<long long>(targetInt));
    char buf[32];
    // Tested from the largest unit down, so the first match is the right one: 2500000 fails the
    // billion test and gives 2.50M.
    if (m >= 1000000000LL) {
        std::snprintf(buf, sizeof buf, "%.2fB", static_cast<double>(m) / 1e9);
    } else if (m >= 1000000LL) {
        std::snprintf(buf, sizeof buf, "%.2fM", static_cast<double>(m) / 1e6);
    } else if (m >= 1000LL) {
        std::snprintf(buf, sizeof buf, "%.2fK", static_cast<double>(m) / 1e3);
    } else {
        std::snprintf(buf, sizeof buf, "%lld", m);
    }
    return targetInt < 0 ? "-" + std::string(buf) : std::string(buf);
}

std::string IntegerExtensions::FormatToMmss(int seconds) {
    int minutes = seconds / 60;
    if (seconds < 0 && seconds % 60 != 0) --minutes;  // rounded down, also below zero
    int rest = seconds - 60 * minutes;
    // Pads single digits only: 5 becomes 05, while 120 minutes keep all three digits.
    auto part = [](int v) { return v > 9 ? std::to_string(v) : "0" + std::to_string(v); };
    return part(minutes) + " : " + part(rest);
}

// Both bounds are included: with 0 and 10, 12 gives 10 and -3 gives 0. The minimum must not exceed
// the maximum.
int IntegerExtensions::ClampBetween(int targetInt, int minValue, int maxValue) {
    if (targetInt > maxValue) return maxValue;
    if (targetInt < minValue) return minValue;
    return targetInt;
}

}  // namespace Talwick::TalwickUi
