/*
 * Changes letter case by ASCII ranges alone, so the result does not depend on the locale.
 */
#include "utils/StringExtensions.h"

namespace Talwick::TalwickUtils {
namespace {
char Upper(char c) {
    return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
}
char Lower(char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}
}  // namespace

std::string StringExtensions::ToFirstLettersUpper(std::string_view targetString) {
    std::string out(targetString);
    bool wordStart = true;
    for (char& c : out) {
        if (c == ' ') {
            wordStart = true;
            continue;
        }
        c = wordStart ? Upper(c) : Lower(c);
        // Any character but a space ends the word start, so "3D-MODEL" becomes "3d-model".
        wordStart = false;
    }
    return out;
}

}  // namespace Talwick::TalwickUtils
