/*
 * Maps a dependency status to its enumerator's name; the result is a string literal, so callers
 * can keep the pointer and must not free it.
 */
#include "services/sdk/AnalyticsSdk.h"

const char* AnalyticsSdk::StatusName(DependencyStatus s) {
    switch (s) {
        case DependencyStatus::Available:
            return "Available";
        case DependencyStatus::UnavailableDisabled:
            return "UnavailableDisabled";
        case DependencyStatus::UnavailableInvalid:
            return "UnavailableInvalid";
        case DependencyStatus::UnavailableMissing:
            return "UnavailableMissing";
        case DependencyStatus::UnavailablePermission:
            return "UnavailablePermission";
        case DependencyStatus::UnavailableUpdating:
            return "UnavailableUpdating";
        case DependencyStatus::UnavailableOther:
            return "UnavailableOther";
    }
    // Reached only by a value outside the enumerators, such as 7 cast from an int; without a
    // default case, compilers can warn about an unhandled new status.
    return "UnavailableOther";
}
