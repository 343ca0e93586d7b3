// libFuzzer entry of one fuzz target; CORVANE_FUZZ_PROPERTY names its property (property.h).
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "property.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string failed = corvane::fuzz::CORVANE_FUZZ_PROPERTY(
        std::string_view(reinterpret_cast<const char*>(data), size));
    if (!failed.empty()) {
        std::fprintf(stderr, "Property failed: %s\n", failed.c_str());
        std::abort();
    }
    return 0;
}
