// The batch export's options, one row each: the name, whether it takes a value, its description
// and how its value is read into BatchOptions. An option more is a row more.
#pragma once

#include <span>
#include <string>

#include "batch/batch_options.h"

struct BatchOptionRow {
    const char* name;       // without the dashes: "every"
    const char* valueName;  // the value's name in the usage ("N"); nullptr for a switch
    // The usage's description, in Japanese, marked with QT_TRANSLATE_NOOP("batch", …).
    const char* description;
    // Reads the value (empty for a switch) into `options`; the error text when it is wrong,
    // "" when it is not. Called for the options given, in the table's order.
    std::string (*read)(const std::string& value, BatchOptions& options);
    // An option that cannot be given with this one, and the error text when both are, checked
    // before this one's value is read.
    const char* notWith = nullptr;
    const char* notWithText = nullptr;
};

// Every option of the batch export, in the order the usage lists them.
std::span<const BatchOptionRow> BatchOptionTable();

// The error text of a value that is not a whole number of at least `minimum`, "" when it is.
// `name` is the option as typed ("--every").
std::string ReadWholeNumber(const std::string& name, const std::string& value, int minimum,
                            std::optional<int>& target);
