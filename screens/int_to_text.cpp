#include "screens/int_to_text.h"

std::string intToText(int32_t value) {
    // Work on the magnitude in a wider type, so the most negative number has
    // a magnitude too.
    int64_t magnitude = value;
    const bool negative = magnitude < 0;
    if (negative) magnitude = -magnitude;
    std::string digits;
    do {
        digits.insert(digits.begin(), static_cast<char>('0' + magnitude % 10));
        magnitude /= 10;
    } while (magnitude != 0);
    if (negative) digits.insert(digits.begin(), '-');
    return digits;
}
