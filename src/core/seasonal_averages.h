#pragma once

namespace corvane {

// The five values of the last seasonal pass with enough records; handed to rovix.exe by a run.
struct SeasonalAverages {
    double tpcor = 0;
    double rgcor = 0;
    double tncor = 0;
    double dpcor = 0;
    double nblWeight = 0;
};

}  // namespace corvane
