#pragma once
// The arithmetic of an analysis run and the exact bytes of the two files it hands to rovix.exe:
// the instruction file cvrt.txt and the trigger file rovixjob.txt. Pure: writes nothing.
#include <string>
#include <string_view>

#include "core/seasonal_averages.h"

namespace corvane {

inline constexpr const char* kInstructionFile = "cvrt.txt";
inline constexpr const char* kTriggerFile = "rovixjob.txt";
inline constexpr const char* kRetrievalProgram = "rovix.exe";
inline constexpr const char* kCannotFindRovixMessage = "Cannot find rovix.exe.";

// The analysis period of one run, on the day-number scale.
struct RunPeriod {
    double endDay = 0;         // today's day number minus 4
    double startDay = 0;       // endDay - floor(L - 0.5)
    double encodedStart = 0;   // 3 * startDay - 7452
    double encodedLength = 0;  // (endDay - startDay)^2 + 3312
};

// Period for today = (year, month, day) and a period length of `length` days.
RunPeriod ComputeRunPeriod(double year, double month, double day, double length);

// What a run reads from the main window, as texts.
struct RunBoxes {
    std::string yearText, monthText, dayText;  // yrtx, motx, datx
    std::string periodText;                    // Text1
};

// Either a period ready to be written, or the one message that explains why the run cannot go on
// (then no file may be touched and nothing started).
struct RunPlan {
    bool ok = false;
    RunPeriod period;
    std::string message;
};

// Reads the boxes: date boxes by their leading numeric part (a box without any number is
// refused), the period box strictly under the user's decimal separator.
RunPlan PlanRun(const RunBoxes& boxes, char separator);

// True when the text starts (after blanks) with a number: optional sign, then a digit or a point
// followed by a digit.
bool HasLeadingNumber(std::string_view text);

// floor(scale * value + 0.5), taken on the decimal value of the product so that 1.234565 scaled
// by 100000 gives 123457 and -0.123455 gives -12345.
double ScaleHalfUp(double value, double scale);

// cvrt.txt: folder and site as text lines, the encoded start and length as item lines and, when
// `withAverages` is set, the five scaled SeasonalAverages as number lines. CR LF lines.
std::string InstructionFileContent(std::string_view folder, std::string_view site,
                                   const RunPeriod& period, bool withAverages,
                                   const SeasonalAverages& averages);

// rovixjob.txt: the single item line 2.
std::string TriggerFileContent();

}  // namespace corvane
