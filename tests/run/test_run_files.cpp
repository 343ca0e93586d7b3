// The run's period arithmetic and the bytes of cvrt.txt and rovixjob.txt.
#include <gtest/gtest.h>

#include "run/run_files.h"

namespace corvane {
namespace {

// One worked period: the date and length given, then the four values ComputeRunPeriod must return.
struct PeriodCase {
    int year, month, day;
    double length;
    double endDay, startDay, encodedStart, encodedLength;
};

// startDay is endDay minus the length rounded up, plus one. For 60 it is 7718 - 60 + 1 = 7659. For
// 60.5 it is 7718 - 61 + 1 = 7658, and for 0 it is 7719, one past the end.
TEST(RunPeriod, WorkedExamples) {
    const PeriodCase cases[] = {
        {2021, 2, 20, 60, 7718, 7659, 15525, 6793},
        {2016, 3, 1, 30, 5901, 5872, 10164, 4153},   // 29 February 2016 counted
        {2024, 1, 3, 90, 8765, 8676, 18576, 11233},  // ends 30 December 2023
        {2021, 2, 20, 1, 7718, 7718, 15702, 3312},
        {2021, 2, 20, 60.5, 7718, 7658, 15522, 6912},  // 61 days
        {2021, 2, 20, 0, 7718, 7719, 15705, 3313},
    };
    for (const PeriodCase& c : cases) {
        SCOPED_TRACE(::testing::Message()
                     << c.year << "-" << c.month << "-" << c.day << " L=" << c.length);
        const RunPeriod p = ComputeRunPeriod(c.year, c.month, c.day, c.length);
        EXPECT_EQ(p.endDay, c.endDay);
        EXPECT_EQ(p.startDay, c.startDay);
        EXPECT_EQ(p.encodedStart, c.encodedStart);
        EXPECT_EQ(p.encodedLength, c.encodedLength);
    }
}

TEST(InstructionFile, FourLinesWithoutSeasonalValues) {
    const RunPeriod p = ComputeRunPeriod(2021, 2, 20, 60);
    // With the prior-years flag false, only four lines are written, whatever the averages hold.
    SeasonalAverages averages{0.5, 0.5, 0.5, 0.5, 5};  // ignored when ilyr is clear
    EXPECT_EQ(InstructionFileContent("c:\\nubra", "Atlanta", p, false, averages),
              "c:\\nubra\r\nAtlanta\r\n15525\r\n6793\r\n");
    EXPECT_EQ(TriggerFileContent(), "2\r\n");
}

// The first four averages are scaled by 100000 and the last by 10, rounded half up. For example,
// 1.234565 gives 123457, -0.123455 gives -12345 and 37.25 gives 373. A value without a minus sign
// gets a leading space, and each one gets a trailing space.
TEST(InstructionFile, NineLinesWithScaledAveragesRoundedHalfUp) {
    const RunPeriod p = ComputeRunPeriod(2016, 3, 1, 30);
    const SeasonalAverages averages{0.123456, -0.123455, 1.234565, 0, 37.25};
    EXPECT_EQ(InstructionFileContent("d:\\fc, \"x\"", "St. Louis, MO", p, true, averages),
              "d:\\fc, \"x\"\r\nSt. Louis, MO\r\n10164\r\n4153\r\n"
              " 12346 \r\n-12345 \r\n 123457 \r\n 0 \r\n 373 \r\n");
}

// A CR LF inside a box becomes two spaces and a lone LF one space, so the file keeps exactly four
// lines.
TEST(InstructionFile, LineBreaksInsideABoxNeverAddLines) {
    const RunPeriod p = ComputeRunPeriod(2021, 2, 20, 60);
    EXPECT_EQ(InstructionFileContent("c:\\a\r\nb", "X\nY", p, false, {}),
              "c:\\a  b\r\nX Y\r\n15525\r\n6793\r\n");
}

// The separator is the decimal separator. With ',' both "60,5" and "60.5" read as 60.5, so the
// start is 7658.
TEST(PlanRun, ReadsBoxesAndRefusesWhatIsNoNumber) {
    struct Case {
        RunBoxes boxes;
        char separator;
        bool ok;
        double startDay;
    };
    // Date boxes take their leading numeric part (" 2021xyz", "2."), but a period with trailing
    // words is refused. Values such as 1e300 are refused as out of range.
    const Case cases[] = {
        {{"2021", "2", "20", "60"}, '.', true, 7659},
        {{" 2021xyz", "2.", "20 ", " 60 "}, '.', true, 7659},  // leading numeric parts
        {{"2021", "2", "20", "60,5"}, ',', true, 7658},
        {{"2021", "2", "20", "60.5"}, ',', true, 7658},
        {{"2021", "2", "20", "abc"}, '.', false, 0},
        {{"2021", "2", "20", ""}, '.', false, 0},
        {{"2021", "2", "20", "60 days"}, '.', false, 0},
        {{"2021", "2", "20", "1e300"}, '.', false, 0},
        {{"", "2", "20", "60"}, '.', false, 0},
        {{"2021", "May", "20", "60"}, '.', false, 0},
        {{"2021", "2", "-", "60"}, '.', false, 0},
        {{"1e300", "2", "20", "60"}, '.', false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.boxes.yearText + "|" + c.boxes.monthText + "|" + c.boxes.dayText + "|" +
                     c.boxes.periodText);
        const RunPlan plan = PlanRun(c.boxes, c.separator);
        EXPECT_EQ(plan.ok, c.ok);
        if (c.ok) {
            EXPECT_EQ(plan.period.startDay, c.startDay);
            EXPECT_TRUE(plan.message.empty());
        } else {
            EXPECT_FALSE(plan.message.empty());
        }
    }
    // The message names the box and the value at fault.
    const RunPlan month = PlanRun({"2021", "May", "20", "60"}, '.');
    EXPECT_NE(month.message.find("\"Month\""), std::string::npos) << month.message;
    EXPECT_NE(month.message.find("May"), std::string::npos) << month.message;
    const RunPlan period = PlanRun({"2021", "2", "20", "sixty"}, '.');
    EXPECT_NE(period.message.find("sixty"), std::string::npos) << period.message;
}

}  // namespace
}  // namespace corvane
