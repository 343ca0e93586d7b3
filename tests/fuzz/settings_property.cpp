// The settings file reader. Whatever it accepts must survive Close Program: the values that
// start-up takes from a file, written again and read back, are the same values, and writing them
// a second time gives the same bytes.
#include <algorithm>
#include <cmath>
#include <optional>
#include <string>
#include <variant>

#include "app/settings_file.h"
#include "core/numbers.h"
#include "property.h"

namespace corvane::fuzz {

namespace {

// Numbers are written with up to 15 significant digits.
bool Close(double a, double b) {
    if (a == b) return true;
    return std::fabs(a - b) <= 1e-14 * std::max(std::fabs(a), std::fabs(b));
}

// What Close Program writes after a start-up that read `read` when nothing was changed: the
// boxes show the numbers as NumberText writes them and are read back as Close Program reads
// them. Empty when Close Program would not save (the period does not fit a whole number).
std::optional<Settings> AfterStartUp(const SettingsRead& read) {
    Settings v;
    v.reservedField = *read.reservedField;
    v.siteName = *read.siteName;
    v.folder = *read.folder;
    const std::optional<int> period = PeriodForSettings(NumberText(*read.period), '.');
    if (!period) return std::nullopt;
    v.period = *period;
    for (std::size_t i = 0; i < 7; ++i) v.days[i] = read.days[i];
    v.hour = *read.hour;
    v.minutes = LeadingNumber(NumberText(*read.minutes));
    v.schedulerOn = read.schedulerOn.value_or(false);
    v.closeAfterRun = read.closeAfterRun.value_or(false);
    v.graphChoices = read.graphChoices.value_or(DefaultGraphChoices());
    v.includePriorYears = read.includePriorYears.value_or(false);
    return v;
}

std::string Complete(const SettingsRead& read) {
    PROPERTY(read.reservedField && read.siteName && read.folder && read.period);
    PROPERTY(read.days.size() == 7 && read.hour && read.minutes);
    return {};
}

std::string Same(const Settings& a, const Settings& b) {
    PROPERTY(Close(a.reservedField, b.reservedField));
    PROPERTY(a.siteName == b.siteName && a.folder == b.folder);
    PROPERTY(a.period == b.period && a.days == b.days && a.hour == b.hour);
    PROPERTY(Close(a.minutes, b.minutes));
    PROPERTY(a.schedulerOn == b.schedulerOn && a.closeAfterRun == b.closeAfterRun);
    PROPERTY(a.includePriorYears == b.includePriorYears);
    for (std::size_t i = 0; i < a.graphChoices.size(); ++i) {
        const Item& x = a.graphChoices[i];
        const Item& y = b.graphChoices[i];
        PROPERTY(x.index() == y.index());
        if (const double* n = std::get_if<double>(&x)) PROPERTY(Close(*n, std::get<double>(y)));
        if (const std::string* t = std::get_if<std::string>(&x)) {
            PROPERTY(*t == std::get<std::string>(y));
        }
    }
    return {};
}

}  // namespace

std::string SettingsProperty(std::string_view bytes) {
    const SettingsRead read = ParseSettings(std::string(bytes));
    PROPERTY(read.days.size() <= 7);
    PROPERTY(!read.hour || (*read.hour >= 0 && *read.hour <= 23));
    if (read.failed) return {};
    if (std::string why = Complete(read); !why.empty()) return why;

    const std::optional<Settings> first = AfterStartUp(read);
    if (!first) return {};
    const std::string written = FormatSettings(*first);
    const SettingsRead again = ParseSettings(written);
    PROPERTY(!again.failed);
    if (std::string why = Complete(again); !why.empty()) return why;
    PROPERTY(again.schedulerOn.has_value() && again.closeAfterRun.has_value() &&
             again.graphChoices && again.includePriorYears.has_value());
    const std::optional<Settings> second = AfterStartUp(again);
    PROPERTY(second.has_value());
    if (std::string why = Same(*first, *second); !why.empty()) return why;
    PROPERTY(FormatSettings(*second) == written);
    return {};
}

}  // namespace corvane::fuzz
