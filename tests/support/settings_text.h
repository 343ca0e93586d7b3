#pragma once
// A settings file cvrtinit.txt for a test, line by line as Close Program writes it. Tests name
// only what they care about; the rest is an ordinary file: Atlanta, c:\fc, 60 days, every
// weekday at 2:30 AM, scheduler OFF, close-after-run and prior years clear, the graph window's
// defaults, no catch-up or wake-up line.
//
//   testkit::SettingsText{.site = "KATL", .schedulerOn = true}.Bytes()
//
// The fields are texts where a test may want to store something odd ("\"60\"", "24", "1,1,2").
#include <string>
#include <vector>

namespace corvane::testkit {

struct SettingsText {
    std::string reserved = "0";
    std::string site = "Atlanta";
    std::string folder = "c:\\fc";
    std::string period = "60";
    std::string days = "1,1,1,1,1,1,1";  // Monday first
    std::string hour = "2";
    std::string minutes = "30";
    bool schedulerOn = false;
    std::string closeAfterRun = "0";  // line 9 takes any number; only 1 checks the box
    std::string graphChoices = "180,1,0,0,1,1,0,1,1,0,0";
    bool includePriorYears = false;
    bool catchUp = false;      // the twelfth line, written only when on (or before a 13th)
    bool wakeForRuns = false;  // the thirteenth line, written only when on

    std::vector<std::string> Lines() const {
        std::vector<std::string> lines = {reserved,
                                          site,
                                          folder,
                                          period,
                                          days,
                                          hour,
                                          minutes,
                                          schedulerOn ? "1" : "0",
                                          closeAfterRun,
                                          graphChoices,
                                          includePriorYears ? "1" : "0"};
        if (catchUp || wakeForRuns) lines.push_back(catchUp ? "1" : "0");
        if (wakeForRuns) lines.push_back("1");
        return lines;
    }
    // The first `count` lines (all by default), each ended by `lineEnd`.
    std::string Bytes(std::size_t count = 13, const char* lineEnd = "\r\n") const {
        std::string bytes;
        const std::vector<std::string> lines = Lines();
        for (std::size_t i = 0; i < lines.size() && i < count; ++i) bytes += lines[i] + lineEnd;
        return bytes;
    }
};

}  // namespace corvane::testkit
