#pragma once
// The settings file cvrtinit.txt, the open-marker file corvaneopen.txt and the immediate-run
// request file imcode.txt: reading into plain values and the exact bytes written. Qt-free.
#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "graphs/graph_choices.h"

namespace corvane {

inline constexpr const char* kSettingsFile = "cvrtinit.txt";
inline constexpr const char* kMarkerFile = "corvaneopen.txt";
inline constexpr const char* kRequestFile = "imcode.txt";

inline constexpr const char* kFirstUseMessage =
    "Apparently this is your first use of the program.  Be sure to make the appropriate settings "
    "here.  In rovix.exe, you should have already chosen your station software and path to any "
    "log files using Comparison to Actuals.  Also, if you want to place restrictions on the month "
    "or time of day, that must be done in rovix.exe (using the 'More Criteria' button after an "
    "auto run).  You do not need to change the start day or number of days in rovix.exe, as "
    "Corvane takes care of that and leaves rovix.exe's saved settings unchanged.  This message "
    "will not appear again (unless you delete cvrtinit.txt), but please read the Help in this "
    "program.";
inline constexpr const char* kShortPeriodMessage =
    "Analysis period too short for optimum results.  Suggested values are from 30 to 120 days.";

// Request value that asks for one run and the end of the program, and its acknowledgement.
inline constexpr double kImmediateRunRequest = 20;
inline constexpr double kImmediateRunDone = 21;

// What start-up read from the settings file, in file order. Reading stops at the first failure
// (no file, a missing or malformed item, an hour outside 0..23 once rounded, a check box state
// other than 0 or 1); everything before it is set, everything after it is empty. Lines 8 to 11
// are optional: when the file ends before one of them, it is empty and `failed` stays false.
// Double quotes around an item are removed, so a number written in quotes reads as that number.
struct SettingsRead {
    bool failed = false;
    std::optional<double> reservedField;  // line 1
    std::optional<std::string> siteName;  // line 2, the whole line
    std::optional<std::string> folder;    // line 3, the whole line
    std::optional<double> period;         // line 4
    std::vector<bool> days;               // line 5, Monday first, as far as read
    // Line 6, 0..23: any number reads as a whole number, halves to even, as line 9 does.
    std::optional<int> hour;
    // Line 7: the number as it stands; fractions are seconds ("30.5" is 30 min 30 s).
    std::optional<double> minutes;
    std::optional<bool> schedulerOn;  // line 8
    // Line 9, the close-after-run flag: any number reads, as a whole number (halves to even,
    // held within the 16-bit range); the box is checked only when that gives 1.
    std::optional<bool> closeAfterRun;
    // Line 10: the items read before any failure, over the defaults (empty when the line was
    // never reached).
    std::optional<GraphChoiceList> graphChoices;
    std::optional<bool> includePriorYears;  // line 11
    // Line 12, written only when on (or when line 13 follows): run a missed scheduled run as
    // soon as possible.
    std::optional<bool> catchUp;
    // Line 13, written only when on: wake the computer for the run.
    std::optional<bool> wakeForRuns;
};

// Parses the settings file's bytes; an absent file is a failure before line 1.
SettingsRead ParseSettings(const std::optional<std::string>& content);

// Everything Close Program writes.
struct Settings {
    double reservedField = 0;
    std::string siteName;
    std::string folder;
    int period = 0;  // the text of the period box as a whole number
    std::array<bool, 7> days{};
    int hour = 0;
    double minutes = 0;  // numeric value of the minutes box
    bool schedulerOn = false;
    bool closeAfterRun = false;
    GraphChoiceList graphChoices{};
    bool includePriorYears = false;
    bool catchUp = false;      // line 12 is written only when this or wakeForRuns is on
    bool wakeForRuns = false;  // line 13 is written only when this is on
};

// The eleven lines of cvrtinit.txt, CR LF; twelve with catch-up on, thirteen with the wake-up
// choice on.
std::string FormatSettings(const Settings& settings);

// The whole number stored for the period box: strict number, halves to even, 16-bit range.
std::optional<int> PeriodForSettings(std::string_view text, char separator);

// Text shown in a box for a number read from the settings file ("60", "30.5").
std::string NumberText(double value);

// The number read from imcode.txt (first item of the content); 0 when absent or not a number.
double ParseRequestCode(const std::optional<std::string>& content);

// The marker file's bytes: an item line holding 1 (running) or 0 (closed).
std::string MarkerContent(bool running);

// imcode.txt after a request was taken: a number line holding 21.
std::string RequestAcknowledgement();

}  // namespace corvane
