// The scheduler switch's site-name test, on the text as the window holds it.
#include <gtest/gtest.h>

#include "app/site_name.h"

namespace corvane {
namespace {

bool Refused(const char* utf8, char separator = '.') {
    return SiteNameRefused(QString::fromUtf8(utf8), separator);
}

TEST(SiteNameRefused, StationCodesAreRefusedSiteNamesAccepted) {
    // Lower-case letters of any script count, as Qt cases them: Armenian too.
    const char* accepted[] = {"Atlanta", "New York", "O'Hare", "St. Louis", "Reno 2", "Zürich",
                              "Ñuñoa",   "αθήνα",    "москва", "Đà Nẵng",   "Երևան"};
    for (const char* name : accepted) {
        EXPECT_FALSE(Refused(name)) << name;
    }
    const char* refused[] = {"KATL",        "ATLANTA", "72219",  "Site 12345",
                             "NEW YORK",    "",        "K",      "Denver 1.5e3",
                             "Plant -12.5", "ÉCOLE",   "МОСКВА", "ԵՐԵՎԱՆ"};
    for (const char* name : refused) {
        EXPECT_TRUE(Refused(name)) << name;
    }
}

TEST(SiteNameRefused, NumberTestFollowsTheDecimalSeparator) {
    EXPECT_TRUE(Refused("Plant 12,5", ','));
    EXPECT_FALSE(Refused("Plant 12,5", '.'));
    // Characters counted as characters: "Ó" is two bytes in UTF-8, "𝐀" two UTF-16 units.
    EXPECT_FALSE(Refused("Ó'Neill"));
    EXPECT_TRUE(Refused("Sé 1234")) << "\"1234\" after a blank is a number";
    EXPECT_TRUE(Refused("𝐀𝐀 1234")) << "\"1234\" after a blank is a number";
}

}  // namespace
}  // namespace corvane
