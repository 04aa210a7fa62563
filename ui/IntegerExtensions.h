// Number formatting for counters: abbreviations with K, M and B, minutes and seconds, clamping.
#pragma once

#include <string>

namespace Talwick::TalwickUi {

struct IntegerExtensions {
    // 1500 -> "1.50K", 1234567 -> "1.23M", -1500 -> "-1.50K", 999 -> "999".
    static std::string AsAbbreviated(int targetInt);
    // 125 -> "02 : 05".
    static std::string FormatToMmss(int seconds);
    static int ClampBetween(int targetInt, int minValue, int maxValue);
};

}  // namespace Talwick::TalwickUi
