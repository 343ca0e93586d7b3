// The plot computation over in-memory history bytes, with the graph window's boxes (days, latest
// date, unit, checked series) taken from the first bytes of the input.
#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <utility>

#include "fuzz_input.h"
#include "graphs/plot.h"
#include "property.h"

namespace corvane::fuzz {

namespace {

std::string DaysText(Input& in) {
    const std::uint8_t b = in.Byte();
    switch (b % 8) {
        case 0:
            return std::to_string(b);  // small spans, 0 included
        case 1:
            return "36501";
        case 2:
            return "-5";
        case 3:
            return "1e12";
        case 4:
            return "abc";
        case 5:
            return "90.5";
        default:
            return std::to_string(30 * (1 + b % 200));
    }
}

}  // namespace

std::string PlotProperty(std::string_view bytes) {
    Input in(bytes);
    PlotInputs inputs;
    inputs.historyPath = "correc.txt";
    inputs.numDaysText = DaysText(in);
    inputs.yearText = in.BoxText(2000, 40);
    inputs.monthText = in.BoxText(1, 12);
    inputs.dayText = in.BoxText(1, 31);
    const std::uint8_t flags = in.Byte();
    const std::uint8_t series = in.Byte();
    inputs.fahrenheit = (flags & 1) != 0;
    inputs.separator = (flags & 2) ? ',' : '.';
    // Bits 4 and 5 of `flags`: the picture's size, down to one far smaller than the plot.
    constexpr PixelSize kSizes[] = {{922, 449}, {461, 225}, {1845, 898}, {40, 20}};
    inputs.pixels = kSizes[(flags >> 4) & 3];
    for (std::size_t i = 0; i < static_cast<std::size_t>(kSeriesCount); ++i) {
        // Bit 7 of `flags` checks every box; otherwise one bit each (the last two from `flags`).
        const bool on = (flags & 0x80) || (i < 8 ? (series >> i) & 1 : (flags >> (i - 6)) & 1);
        inputs.checked[i] = on;
        inputs.colours[i] = SeriesTable()[i].colour;
    }

    const PlotResult result = ComputePlotFromContent(inputs, in.Rest(), "correc.txt");

    if (!result.failure.empty()) {
        // Nothing is drawn and no mean changes when the plot cannot be made.
        PROPERTY(result.ops.empty());
        for (const auto& caption : result.captions) PROPERTY(!caption.has_value());
        return {};
    }
    PROPERTY(result.recordsShown <= result.recordsRead);
    // At most one marker centred on each pixel that a marker can reach into the picture from.
    const PixelMapping map(inputs.pixels);
    const int reach = map.Reach(kMarkerRadii.back());
    std::set<std::pair<int, int>> centres;
    std::size_t markers = 0;
    for (const DrawOp& op : result.ops) {
        if (op.kind == DrawOp::Kind::Text) {
            PROPERTY(op.aux >= 0 && static_cast<std::size_t>(op.aux) < result.texts.size());
        }
        if (op.kind == DrawOp::Kind::Marker) {
            ++markers;
            const std::optional<PixelPoint> p = map.ToPixel(op.x, op.y);
            PROPERTY(p.has_value());
            PROPERTY(p->x >= -reach && p->x < inputs.pixels.width + reach);
            PROPERTY(p->y >= -reach && p->y < inputs.pixels.height + reach);
            centres.emplace(p->x, p->y);
        }
    }
    PROPERTY(centres.size() == markers);
    return {};
}

}  // namespace corvane::fuzz
