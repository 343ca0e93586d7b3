#pragma once
// The properties that the fuzz targets check on every input. Each returns an empty text when the
// input is handled soundly, otherwise the first failed condition and its place. The fuzz targets
// stop on a failure; the regression tests run the same functions over the kept inputs.
#include <string>
#include <string_view>

#define PROPERTY(condition)                                                                        \
    do {                                                                                           \
        if (!(condition)) {                                                                        \
            return std::string(#condition " (") + __FILE__ + ":" + std::to_string(__LINE__) + ")"; \
        }                                                                                          \
    } while (false)

namespace corvane::fuzz {

// The history reader with the full readers' rules / the load step's rules, every record read,
// once with the reader's line limit and once with a limit of a few bytes.
std::string HistoryFullProperty(std::string_view bytes);
std::string HistoryLoadStepProperty(std::string_view bytes);
// The seasonal analysis; the first bytes are the date boxes (see fuzz_input.h).
std::string SeasonalProperty(std::string_view bytes);
// The plot computation; the first bytes are the graph window's boxes.
std::string PlotProperty(std::string_view bytes);
// The settings file: what start-up reads, Close Program writes back readable and unchanged.
std::string SettingsProperty(std::string_view bytes);
// The request file: any bytes give a finite number, and only the first line counts.
std::string RequestProperty(std::string_view bytes);

}  // namespace corvane::fuzz
