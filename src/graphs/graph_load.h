#pragma once
// The graph window's load and exit steps without the window: the unit of the history's first
// record, and the conversion between the saved graph choices and the window's boxes.
#include <string>

#include "core/line_forms.h"

namespace corvane {

struct LoadOutcome {
    // Empty when all is well; otherwise the message to show, after which "Plot" is disabled.
    std::string message;
    bool plotEnabled = true;
    bool fahrenheit = true;  // the unit option to select ("Fahrenheit" is the designed choice)
    bool drawMarks = true;   // draw the colour marks beside the check boxes
};

// Reads the first record of the history at `historyPath` with the load step's rules. A missing
// file, a file without header line and a file that ends right after it give the "does not
// exist yet" message. A first record that goes beyond the limits leaves Fahrenheit, draws the
// marks and says nothing: the plot reads the file by other rules and may well manage it.
LoadOutcome LoadHistoryUnit(const std::string& historyPath);

// Text of the "Number of days" box for a saved item: numbers in plain form, texts as they are,
// nothing for an unset item.
std::string NumDaysText(const Item& item);
// State of a check box for a saved item: checked for any number other than 0 and for a text
// that reads as such a number; unchecked for 0, an unset item and any other text.
bool CheckedState(const Item& item);

// The saved item for the "Number of days" text: a number when the text is exactly the plain
// form of that number ("180", "7.5"), so that it is kept as a number; otherwise the text as it
// stands; unset for an empty box.
Item NumDaysItem(const std::string& text);
// 1 for checked, 0 for unchecked.
Item CheckedItem(bool checked);

}  // namespace corvane
