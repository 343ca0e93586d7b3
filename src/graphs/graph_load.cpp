/*
 * Sets up the graph window's start from the correction history's first record, and converts the
 * saved graph choices to and from the text and check states of the window's boxes. LoadHistoryUnit
 * opens a reader with the load step's rules, lets Load judge the open failure and the first
 * record, then closes the reader whatever the outcome.
 */
#include "graphs/graph_load.h"

#include "core/correction_history.h"
#include "core/numbers.h"

namespace corvane {

namespace {

LoadOutcome Load(CorrectionReader& reader, const ReadFailure& openFailure,
                 const std::string& historyPath) {
    LoadOutcome out;
    // Every "does not exist yet" outcome goes through here, so each one also disables Plot,
    // selects Fahrenheit and skips the marks.
    const auto missing = [&] {
        out.message = historyPath +
                      " does not exist yet.  You must first make at least one analysis run "
                      "with corvane.exe to create it.";
        out.plotEnabled = false;
        out.fahrenheit = true;
        out.drawMarks = false;
        return out;
    };
    if (openFailure) return missing();
    CorrectionRecord rec;
    ReadFailure f;
    if (!reader.NextRecord(rec, f)) {
        if (f.kind == ReadFailure::Kind::BeyondLimits) return out;  // Fahrenheit, marks, Plot
        return missing();
    }
    out.fahrenheit = rec.Field(history_field::kUnitFlag) == "F";
    return out;
}

}  // namespace

LoadOutcome LoadHistoryUnit(const std::string& historyPath) {
    ReadFailure f;
    CorrectionReader reader(historyPath, ReaderRules::LoadStep(), f);
    LoadOutcome out = Load(reader, f, historyPath);
    reader.Close();
    return out;
}

std::string NumDaysText(const Item& item) {
    if (const double* v = std::get_if<double>(&item)) return PlainNumber(*v);
    if (const std::string* t = std::get_if<std::string>(&item)) return *t;
    return {};
}

bool CheckedState(const Item& item) {
    if (const double* v = std::get_if<double>(&item)) return *v != 0;
    if (const std::string* t = std::get_if<std::string>(&item)) {
        const std::optional<double> v = StrictNumber(*t);
        return v && *v != 0;
    }
    return false;
}

Item NumDaysItem(const std::string& text) {
    if (text.empty()) return Item{};
    // Only an exact round trip counts as a number: "180" is kept as 180, while a text whose plain
    // form would read differently (such as "180.0") stays text.
    if (const std::optional<double> v = StrictNumber(text); v && PlainNumber(*v) == text) {
        return Item{*v};
    }
    return Item{text};
}

Item CheckedItem(bool checked) { return Item{checked ? 1.0 : 0.0}; }

}  // namespace corvane
