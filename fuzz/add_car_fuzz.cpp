// The garage's stored record ("ADD_CAR") read back from any text: a record or nothing, never a
// crash; a record read back writes itself again as the same record.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "menus/ListCar.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    std::optional<ListCar> list = ListCar::Parse(text);
    if (!list) return 0;
    std::optional<ListCar> again = ListCar::Parse(list->ToJson());
    if (!again || again->listCarJson != list->listCarJson) std::abort();
    return 0;
}
