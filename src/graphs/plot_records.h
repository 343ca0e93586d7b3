#pragma once
// The records a plot reads from the history and keeps while they can come into view: each
// record's midpoint and its ten values, the time scale that places it, and the table that holds
// the records in view. ComputePlot (plot.cpp) reads and draws them.
#include <algorithm>
#include <array>
#include <cstddef>
#include <string>
#include <vector>

#include "core/correction_history.h"
#include "graphs/plot.h"

namespace corvane {

// The left and right edges of the plot's grid, in plot units.
inline constexpr double kLeftEdge = 250;
inline constexpr double kRightEdge = 13450;

struct GraphRecord {
    double midpoint = 0;
    std::array<double, kSeriesCount> value{};  // Series order; temperatures in Celsius degrees
};

// The time scale: a record's x from its midpoint, and whether that x is in view (a position
// that is no number is not).
struct TimeScale {
    double stepWidth;  // w: the width of five days
    double X(double maxMidpoint, double midpoint) const {
        return kRightEdge - (maxMidpoint - midpoint) * (stepWidth / 5);
    }
    static bool InView(double x) { return x >= kLeftEdge; }
};

// The records read so far that can still come into view, in file order, and the largest
// midpoint of all. That midpoint only grows, and with it every record's x only shrinks, so a
// record out of view now stays out: such records are dropped whenever the table has doubled.
// The table is kept in blocks, so that it never needs one large allocation or a copy to grow.
class RecordTable {
  public:
    RecordTable(TimeScale scale, std::size_t limit) : scale_(scale), limit_(limit) {}

    // False when more than `limit` records lie within the span.
    bool Add(const GraphRecord& g) {
        if (g.midpoint > maxMidpoint_) maxMidpoint_ = g.midpoint;
        if (blocks_.empty() || blocks_.back().size() == kBlock) {
            blocks_.emplace_back().reserve(kBlock);
        }
        blocks_.back().push_back(g);
        if (++size_ < nextDrop_) return true;
        DropOutOfView();
        nextDrop_ = 2 * std::max(size_, kFirstDrop / 2);
        return size_ <= limit_;
    }
    // Once every record is in: false when more than `limit` of them lie within the span (Add
    // checks only now and then, to keep the memory bounded).
    bool Settle() {
        DropOutOfView();
        return size_ <= limit_;
    }
    std::size_t Limit() const { return limit_; }
    double X(const GraphRecord& g) const { return scale_.X(maxMidpoint_, g.midpoint); }
    bool InView(const GraphRecord& g) const { return TimeScale::InView(X(g)); }
    double MaxMidpoint() const { return maxMidpoint_; }

    template <typename F>
    void ForEach(F f) const {
        for (const auto& block : blocks_) {
            for (const GraphRecord& g : block) f(g);
        }
    }
    // Hands the records to `f` from the last to the first and empties the table on the way,
    // so that what `f` builds can take the place of the records already handed over.
    template <typename F>
    void TakeBackwards(F f) {
        while (!blocks_.empty()) {
            const std::vector<GraphRecord>& block = blocks_.back();
            for (auto g = block.rbegin(); g != block.rend(); ++g) f(*g);
            size_ -= block.size();
            blocks_.pop_back();
        }
    }

  private:
    static constexpr std::size_t kBlock = 4096;
    static constexpr std::size_t kFirstDrop = 4 * kBlock;

    // Moves the records in view together, keeping their order, and frees the blocks left over.
    void DropOutOfView() {
        std::size_t kept = 0;
        for (auto& block : blocks_) {
            for (const GraphRecord& g : block) {
                if (!InView(g)) continue;
                blocks_[kept / kBlock][kept % kBlock] = g;
                ++kept;
            }
        }
        blocks_.resize((kept + kBlock - 1) / kBlock);
        if (!blocks_.empty()) blocks_.back().resize(kept - (blocks_.size() - 1) * kBlock);
        size_ = kept;
    }

    TimeScale scale_;
    double maxMidpoint_ = 0;
    std::vector<std::vector<GraphRecord>> blocks_;  // all full but the last
    std::size_t size_ = 0;
    std::size_t nextDrop_ = kFirstDrop;
    std::size_t limit_;
};

// What reading the records came to: how many were read, and why the file cannot be plotted
// (empty when it can).
struct RecordsRead {
    std::size_t count = 0;
    std::string failure;
};

// Reads into `table` the records up to and including the first one whose last day reaches
// `latestDay`. Records whose fields are all empty are passed over.
RecordsRead ReadRecords(CorrectionReader& reader, const ReadFailure& openFailure, double latestDay,
                        const std::string& name, const std::string& numDaysText,
                        RecordTable& table);

}  // namespace corvane
