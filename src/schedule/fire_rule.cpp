#include "schedule/fire_rule.h"

#include <cstdint>
#include <vector>

#include "core/numbers.h"
#include "schedule/window_length.h"

namespace corvane {

namespace {

// An aligned tick aims this far past the window's start, so that a timer that fires a little
// early still lands inside.
constexpr double kAlignMargin = 0.02;

bool WeekdayChecked(const ClockReading& now, const ScheduleControls& controls) {
    if (now.weekday < 1 || now.weekday > 7) return false;
    return controls.dayChecked[static_cast<std::size_t>(now.weekday - 1)];
}

// The site name comes from the window as UTF-8: split it into code points so that "the first
// three" and "the last five characters" count characters, not bytes.
std::vector<std::string_view> SplitCharacters(std::string_view text) {
    std::vector<std::string_view> chars;
    std::size_t i = 0;
    while (i < text.size()) {
        const auto lead = static_cast<unsigned char>(text[i]);
        std::size_t len = 1;
        if (lead >= 0xF0) {
            len = 4;
        } else if (lead >= 0xE0) {
            len = 3;
        } else if (lead >= 0xC0) {
            len = 2;
        }
        std::size_t end = i + 1;
        // Continuation bytes only; a broken sequence ends where they stop.
        while (end < text.size() && end < i + len &&
               (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) {
            ++end;
        }
        chars.push_back(text.substr(i, end - i));
        i = end;
    }
    return chars;
}

std::uint32_t CodePoint(std::string_view ch) {
    const auto b0 = static_cast<unsigned char>(ch[0]);
    if (ch.size() == 1) return b0;
    std::uint32_t cp = 0;
    if (ch.size() == 2) cp = b0 & 0x1Fu;
    if (ch.size() == 3) cp = b0 & 0x0Fu;
    if (ch.size() == 4) cp = b0 & 0x07u;
    for (std::size_t k = 1; k < ch.size(); ++k) {
        cp = (cp << 6) | (static_cast<unsigned char>(ch[k]) & 0x3Fu);
    }
    return cp;
}

// True when conversion to upper case would change the character: the lower-case letters of
// Latin (with its accented letters), Greek and Cyrillic.
bool ChangedByUpperCase(std::string_view ch) {
    const std::uint32_t cp = CodePoint(ch);
    if (cp >= 'a' && cp <= 'z') return true;
    if (cp >= 0xE0 && cp <= 0xFE && cp != 0xF7) return true;  // à .. þ
    if (cp == 0xFF) return true;                              // ÿ
    if (cp >= 0x100 && cp <= 0x17F) {                         // Latin Extended-A pairs
        const bool evenIsLower = (cp >= 0x139 && cp <= 0x148) || (cp >= 0x179 && cp <= 0x17E);
        if (cp == 0x138 || cp == 0x149 || cp == 0x17F) return false;  // no upper-case partner
        return evenIsLower ? (cp % 2 == 0) : (cp % 2 == 1);
    }
    if (cp >= 0x3AC && cp <= 0x3CE) return true;  // ά .. ώ
    if (cp >= 0x430 && cp <= 0x45F) return true;  // а .. џ
    return false;
}

// Calls visit(S) for the window start S of every selected hour until visit returns true;
// `minutes` gives M when first needed (only when some hour is selected).
template <typename Minutes, typename Visit>
void ForEachSelectedWindow(const ScheduleControls& controls, Minutes minutes, Visit visit) {
    bool read = false;
    double m = 0.0;
    for (int h = 0; h < 24; ++h) {
        if (!controls.hourSelected[static_cast<std::size_t>(h)]) continue;
        if (!read) {
            m = minutes();
            read = true;
        }
        if (visit(3600.0 * h + 60.0 * m)) return;
    }
}

bool Holds(double start, double clock) { return clock >= start && clock < start + kWindowSeconds; }

}  // namespace

double ScheduledSecond(int hour, std::string_view minutesText) {
    return 3600.0 * hour + 60.0 * LeadingNumber(minutesText);
}

bool FireGate::ShouldFire(const ClockReading& now, const ScheduleControls& controls) {
    if (!WeekdayChecked(now, controls)) return false;
    bool fire = false;
    const auto minutes = [&] { return Minutes(controls.minutesText); };
    ForEachSelectedWindow(controls, minutes, [&](double start) {
        if (!Holds(start, now.secondsOfDay)) return false;
        const Key key{now.year, now.month, now.day, start};
        for (const Key& done : fired_) {
            if (done == key) return false;  // this window already had its run
        }
        fired_[next_] = key;
        next_ = (next_ + 1) % fired_.size();
        fire = true;
        return true;
    });
    return fire;
}

std::optional<double> FireGate::AlignedTickDelay(const ClockReading& now,
                                                 const ScheduleControls& controls, double horizon) {
    std::optional<double> best;
    const auto minutes = [&] { return Minutes(controls.minutesText); };
    ForEachSelectedWindow(controls, minutes, [&](double start) {
        double ahead = start - now.secondsOfDay;
        if (ahead <= 0.0) ahead += kSecondsPerDay;  // tomorrow's opening of the same window
        // Minutes far outside the day (or not finite) open no window at all.
        if (ahead > 0.0 && ahead <= horizon && (!best || ahead + kAlignMargin < *best)) {
            best = ahead + kAlignMargin;
        }
        return false;
    });
    return best;
}

bool FireGate::HasFired(int year, int month, int day, double second) const {
    const Key key{year, month, day, second};
    for (const Key& done : fired_) {
        if (done == key) return true;
    }
    return false;
}

void FireGate::MarkFired(int year, int month, int day, double second) {
    if (HasFired(year, month, day, second)) return;
    fired_[next_] = Key{year, month, day, second};
    next_ = (next_ + 1) % fired_.size();
}

double FireGate::Minutes(const std::string& minutesText) {
    if (!minutesRead_ || minutesText != minutesText_) {
        minutesText_ = minutesText;
        minutes_ = LeadingNumber(minutesText);
        minutesRead_ = true;
    }
    return minutes_;
}

bool SiteNameRefused(std::string_view name, char separator) {
    const std::vector<std::string_view> chars = SplitCharacters(name);

    // The last five characters (all of a shorter name) form a number.
    const std::size_t tailCount = chars.size() < 5 ? chars.size() : 5;
    std::string tail;
    for (std::size_t k = chars.size() - tailCount; k < chars.size(); ++k) tail += chars[k];
    if (IsNumericText(tail, separator)) return true;

    // The first three characters hold no lower-case letter, unless the second is an apostrophe
    // (O'Hare). An empty name ends here too.
    bool headHasLower = false;
    for (std::size_t k = 0; k < chars.size() && k < 3; ++k) {
        if (ChangedByUpperCase(chars[k])) headHasLower = true;
    }
    const bool apostropheSecond = chars.size() >= 2 && chars[1] == "'";
    return !headHasLower && !apostropheSecond;
}

}  // namespace corvane
