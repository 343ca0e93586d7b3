/*
 * Builds synthetic correction histories from a seed. GenerateHistory steps back from the end date
 * to the first day, then moves forward one day per line. Settings and factors random-walk from
 * line to line, and each day's values go into one HistoryLineValues. HistoryLine turns those
 * values into fields and joins them with runs of blanks taken in turn from the gaps list. Random
 * is the only source of variation, so the same options give the same text.
 */
#include "history_generator.h"

#include <algorithm>
#include <cmath>

#include "core/day_number.h"
#include "core/numbers.h"

namespace corvane {

namespace {

// A small portable generator (SplitMix64), so a seed gives the same file on every platform.
class Random {
  public:
    explicit Random(std::uint64_t seed) : state_(seed) {}
    std::uint64_t Next() {
        // Advances the state by a fixed step, then mixes it. Each call moves the sequence on by
        // one.
        std::uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
    double Uniform(double low, double high) {
        // The top 53 bits scaled by 2^-53 lie in [0, 1), so the result lies in [low, high).
        return low + (high - low) * static_cast<double>(Next() >> 11) * 0x1.0p-53;
    }
    int Int(int low, int high) {  // inclusive
        // Inclusive by taking the remainder modulo (high - low + 1). For example, Int(0, 11) * 5
        // gives minutes 0 to 55 in steps of 5.
        return low + static_cast<int>(Next() % static_cast<std::uint64_t>(high - low + 1));
    }
    // True with probability p, because Uniform(0, 1) is below p that often.
    bool Chance(double p) { return Uniform(0, 1) < p; }

  private:
    std::uint64_t state_;
};

int MonthLength(int year, int month) {
    static constexpr int kLength[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // February has 29 days in each year divisible by four. The double modulo keeps the test right
    // for negative years.
    if (month == 2 && ((year % 4) + 4) % 4 == 0) return 29;
    return kLength[month - 1];
}

struct Date {
    int year, month, day;
};

// Crosses month and year ends. For example, 2016-03-01 gives 2016-02-29, and 2016-01-01 gives
// 2015-12-31.
Date PreviousDay(Date d) {
    if (--d.day >= 1) return d;
    if (--d.month < 1) {
        d.month = 12;
        --d.year;
    }
    d.day = MonthLength(d.year, d.month);
    return d;
}

// For example, 2015-12-31 gives 2016-01-01.
Date NextDay(Date d) {
    if (++d.day <= MonthLength(d.year, d.month)) return d;
    d.day = 1;
    if (++d.month > 12) {
        d.month = 1;
        ++d.year;
    }
    return d;
}

// Fixed decimals in the host's style: no zero before the point (".1362", "-.04").
std::string Number(double value, int decimals) {
    // The two erasures strip the leading zero. For example, 0.13624 at 5 decimals becomes ".13624"
    // and -0.04 becomes "-.04".
    std::string text = FormatFixed(value, 0, decimals, '.');
    if (text.rfind("0.", 0) == 0) text.erase(0, 1);
    if (text.rfind("-0.", 0) == 0) text.erase(1, 1);
    return text;
}

double Clamp(double v, double low, double high) { return std::min(std::max(v, low), high); }

}  // namespace

std::string HistoryLine(const HistoryLineValues& v) {
    std::vector<std::string> fields;
    fields.reserve(24);
    fields.push_back(std::to_string(v.month) + "/" + std::to_string(v.day) + "/" +
                     std::to_string(v.year));
    // 12-hour form: hour 0 shows as 12 (AM), 12 as 12 (PM) and 13 as 1 (PM).
    const int shownHour = v.twentyFourHour ? v.hour : (v.hour % 12 == 0 ? 12 : v.hour % 12);
    std::string time = std::to_string(shownHour) + ":";
    if (v.minute < 10) time += "0";
    time += std::to_string(v.minute) + ":";
    if (v.second < 10) time += "0";
    time += std::to_string(v.second);
    fields.push_back(time);
    // Only the 12-hour form has this field, so a line has 24 fields in 12-hour form and 23 in
    // 24-hour form.
    if (!v.twentyFourHour) fields.push_back(v.hour < 12 ? "AM" : "PM");
    fields.push_back(v.forecastFile);
    fields.push_back(std::to_string(v.firstDay));
    fields.push_back("to");
    fields.push_back(std::to_string(v.lastDay));
    fields.push_back(std::to_string(v.forecastCount));
    fields.push_back(Number(v.tpcor, 5));
    fields.push_back(Number(v.tempIntercept, 2));
    fields.push_back("rf");
    fields.push_back(Number(v.rangeFactor, 4));
    fields.push_back(Number(v.tncor, 5));
    fields.push_back(Number(v.slope, 4));
    fields.push_back(Number(v.dpcor, 5));
    fields.push_back(Number(v.dewPointOffset, 2));
    fields.push_back("mae");
    fields.push_back(Number(v.mae, 2));
    fields.push_back(v.fahrenheit ? "F" : "C");
    fields.push_back(Number(v.predictedMae, 2));
    fields.push_back("raw");
    fields.push_back(Number(v.rawMae, 2));
    fields.push_back("nbl%");
    // A whole weight is written without a point (62 gives "62"); any other weight gets one
    // decimal.
    fields.push_back(v.nblWeight == std::floor(v.nblWeight) ? Number(v.nblWeight, 0)
                                                            : Number(v.nblWeight, 1));

    std::string line = fields[0];
    for (std::size_t i = 1; i < fields.size(); ++i) {
        // Gap i-1 goes before field i, and the list is reused from its start when it is shorter.
        // An empty list means single blanks.
        const int gap = v.gaps.empty() ? 1 : v.gaps[(i - 1) % v.gaps.size()];
        // Gaps below 1 are raised to 1, so two fields never run together.
        line.append(static_cast<std::size_t>(std::max(gap, 1)), ' ');
        line += fields[i];
    }
    line.append(static_cast<std::size_t>(std::max(v.trailingBlanks, 0)), ' ');
    return line;
}

std::string HistoryHeaderLine() {
    return "  date       time        forecast file    first      last   count   tpcor   tint"
           "     rf   tncor   slope   dpcor   dpoff    mae  unit  pmae   rmae   nbl";
}

std::string GenerateHistory(const HistoryOptions& options) {
    Random random(options.seed);
    std::string out;
    // Room for about 150 bytes per data line plus the preamble.
    out.reserve(options.lines * 150 + 512);
    if (options.preamble) {
        out += "NUBRA bias correction history\r\n";
        out += "Site: " + options.site + "   (written by rovix.exe, one line per analysis)\r\n";
        out += "Factors 1.0 0.5 0.25 are examples only; see the NUBRA manual\r\n";
        out += "\r\n";
        out += HistoryHeaderLine() + "\r\n";
    }

    Date date{options.endYear, options.endMonth, options.endDay};
    // Steps back lines - 1 days, so the last line falls on the end date. For example, 3 lines
    // ending 2016-05-17 start on 2016-05-15.
    for (std::size_t i = 1; i < options.lines; ++i) date = PreviousDay(date);

    // The day on which the NUBRA-Lite weighting changes (see the branch below).
    const double liteChange = DayNumber(2, 20, 2016);
    HistoryLineValues v;
    v.forecastFile = options.site + ".nbf";
    // Drawn once here, then changed only rarely inside the loop.
    v.hour = random.Int(0, 23);
    v.minute = random.Int(0, 11) * 5;
    v.twentyFourHour = random.Chance(0.3);
    v.fahrenheit = random.Chance(0.7);
    int period = random.Int(30, 120);
    double tpcor = 0.15, tncor = 0.1, dpcor = 0.05, rf = 1.0, slope = 1.0, tint = 0, dpo = 0;
    double mae = 3.5;
    // One gap for each of the 23 joins between 24 fields. In 24-hour form the last gap is never
    // used.
    std::vector<int> gaps(23, 2);

    for (std::size_t i = 0; i < options.lines; ++i, date = NextDay(date)) {
        // The user's settings change now and then: unit, time format, period, run time.
        if (random.Chance(1.0 / 400)) v.fahrenheit = !v.fahrenheit;
        if (random.Chance(1.0 / 300)) v.twentyFourHour = !v.twentyFourHour;
        if (random.Chance(1.0 / 200)) period = random.Int(30, 120);
        if (random.Chance(1.0 / 250)) v.hour = random.Int(0, 23);

        const double today = DayNumber(date.month, date.day, date.year);
        v.year = date.year;
        v.month = date.month;
        v.day = date.day;
        v.second = random.Int(0, 59);
        // The analysed period ends four days before the run and covers period days inclusive. For
        // example, period 90 and lastDay 5289 give firstDay 5200.
        v.lastDay = static_cast<int>(today) - 4;
        v.firstDay = v.lastDay - period + 1;
        // Between 75% and 100% of the period's days, but at least 1.
        v.forecastCount = std::max(1, static_cast<int>(period * random.Uniform(0.75, 1.0)));

        // Factors wander slowly; errors scatter from day to day.
        tpcor = Clamp(tpcor + random.Uniform(-0.01, 0.01), -0.1, 0.4);
        tncor = Clamp(tncor + random.Uniform(-0.01, 0.01), -0.1, 0.35);
        dpcor = Clamp(dpcor + random.Uniform(-0.01, 0.01), -0.2, 0.3);
        rf = Clamp(rf + random.Uniform(-0.005, 0.005), 0.85, 1.2);
        slope = Clamp(slope + random.Uniform(-0.005, 0.005), 0.85, 1.15);
        tint = Clamp(tint + random.Uniform(-0.05, 0.05), -2.0, 2.0);
        dpo = Clamp(dpo + random.Uniform(-0.05, 0.05), -2.5, 2.5);
        mae = Clamp(mae + random.Uniform(-0.1, 0.1), 2.0, 6.0);
        // Temperatures drift in Fahrenheit degrees and are scaled by 1/1.8 for Celsius. The
        // factors have no unit and are not scaled.
        const double unit = v.fahrenheit ? 1.0 : 1.0 / 1.8;
        v.tpcor = tpcor;
        v.tncor = tncor;
        v.dpcor = dpcor;
        v.rangeFactor = rf;
        v.slope = slope;
        v.tempIntercept = tint * unit;
        v.dewPointOffset = dpo * unit;
        v.mae = mae * unit;
        v.predictedMae = mae * random.Uniform(0.85, 1.1) * unit;
        v.rawMae = (mae + random.Uniform(0.3, 2.0)) * unit;
        // NUBRA-Lite was used often before 20 February 2016 and rarely after.
        if (today < liteChange) {
            v.nblWeight = random.Chance(0.75) ? random.Int(5, 100) : 0;
        } else {
            v.nblWeight = random.Chance(0.06) ? random.Int(1, 40) : 0;
        }

        // Blank runs of 1 to 6 between fields, mostly two; now and then a few at the end.
        for (int& g : gaps) g = random.Chance(0.7) ? 2 : random.Int(1, 6);
        v.gaps = gaps;
        v.trailingBlanks = random.Chance(0.03) ? random.Int(1, 4) : 0;

        // Every data line, the last one included, ends with CR LF.
        out += HistoryLine(v);
        out += "\r\n";
    }
    return out;
}

}  // namespace corvane
