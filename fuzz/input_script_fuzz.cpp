// An input script (--input) from any text: read, or refused with InputScript::Error naming the
// place; then polled to its end on a clock, so the items that were read also run.
#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/input/InputQueue.h"
#include "engine/input/InputScript.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    InputScript script;
    try {
        script.ParseText(text, "fuzz.json");
    } catch (const InputScript::Error&) {
        return 0;
    }
    InputQueue queue;
    for (int frame = 0; frame < 64 && !script.done(); ++frame) script.Poll(frame * 0.25, queue);
    return 0;
}
