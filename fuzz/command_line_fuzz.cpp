// The command line from any bytes: the input split at zero bytes into arguments. Parsed, or
// refused with a one-line reason; never a crash.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "app/CommandLine.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::vector<std::string> args{"farelane"};
    std::string arg;
    for (std::size_t i = 0; i < size; ++i) {
        if (data[i] == 0) {
            args.push_back(arg);
            arg.clear();
        } else {
            arg.push_back(static_cast<char>(data[i]));
        }
    }
    if (!arg.empty()) args.push_back(arg);
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    Options options;
    std::string error;
    if (!ParseCommandLine(static_cast<int>(args.size()), argv.data(), &options, &error) &&
        (error.empty() || error.find('\n') != std::string::npos))
        std::abort();  // a refusal is one line that says why
    return 0;
}
