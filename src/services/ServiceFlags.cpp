/*
 * Maps the advert mode's text to its enum value; the match is exact and case-sensitive, and *out
 * is untouched on failure.
 */
#include "services/ServiceFlags.h"

bool ServiceFlags::ParseAds(const std::string& text, Ads* out) {
    if (text == "fill")
        *out = Ads::Fill;
    else if (text == "nofill")
        *out = Ads::NoFill;
    else if (text == "off")
        *out = Ads::Off;
    else
        return false;
    return true;
}
