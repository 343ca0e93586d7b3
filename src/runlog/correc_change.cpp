/*
 * Turns a CorrecChange into the text that ends a run-log line and reads that text back, so
 * ParseCorrecLogText accepts only the forms CorrecLogText writes: one fixed sentence per problem
 * kind from kProblems, or the gained count with an optional note.
 */
#include "runlog/correc_change.h"

namespace corvane {

namespace {

constexpr std::string_view kGained = ", correc.txt gained ";

struct ProblemText {
    CorrecChange::Kind kind;
    const char* text;
};
constexpr ProblemText kProblems[] = {
    {CorrecChange::Kind::NoLine, ", but correc.txt gained no line"},
    {CorrecChange::Kind::Shorter, ", but correc.txt is shorter than when the run began"},
    {CorrecChange::Kind::Missing, ", but correc.txt is missing"},
    {CorrecChange::Kind::Unreadable, ", but correc.txt could not be read"},
};

}  // namespace

// Gained has no entry in kProblems, so it gets the empty string.
std::string CorrecProblemText(const CorrecChange& change) {
    for (const ProblemText& p : kProblems) {
        if (p.kind == change.kind) return p.text;
    }
    return {};
}

std::string CorrecLogText(const CorrecChange& change) {
    if (IsCorrecProblem(change)) return CorrecProblemText(change);
    std::string text = std::string(kGained) + std::to_string(change.lines) +
                       (change.lines == 1 ? " line" : " lines");
    if (!change.added.empty()) text += " (" + change.added + ")";
    return text;
}

std::optional<CorrecChange> ParseCorrecLogText(std::string_view text) {
    // A problem text must match its sentence whole.
    for (const ProblemText& p : kProblems) {
        if (text == p.text) return CorrecChange{p.kind, 0, {}};
    }
    if (text.substr(0, kGained.size()) != kGained) return std::nullopt;
    text.remove_prefix(kGained.size());
    std::size_t digits = 0;
    // At most 18 digits are taken, which stays below the int64 maximum so stoll cannot overflow; a
    // 19th digit then fails the unit check.
    while (digits < text.size() && digits < 18 && text[digits] >= '0' && text[digits] <= '9') {
        ++digits;
    }
    // Leading zeros are refused because CorrecLogText never writes them.
    if (digits == 0 || (digits > 1 && text[0] == '0')) return std::nullopt;
    CorrecChange change;
    change.lines = std::stoll(std::string(text.substr(0, digits)));
    text.remove_prefix(digits);
    const std::string_view unit = change.lines == 1 ? " line" : " lines";
    // The unit must agree with the count and zero is refused: "1 lines" or "0 lines" does not read
    // back.
    if (change.lines == 0 || text.substr(0, unit.size()) != unit) return std::nullopt;
    text.remove_prefix(unit.size());
    if (text.empty()) return change;
    // A note needs at least one character inside the parentheses: " (x)" has size 4 and substr(2,
    // 1) yields "x".
    if (text.size() < 4 || text.substr(0, 2) != " (" || text.back() != ')') return std::nullopt;
    change.added = std::string(text.substr(2, text.size() - 3));
    return change;
}

}  // namespace corvane
