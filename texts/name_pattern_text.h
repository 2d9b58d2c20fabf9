// Why a name pattern cannot name images, in the words the user reads: shared by the command
// line's usage errors and the window's message boxes.
#pragma once

#include <string>

#include "images/name_pattern.h"

// One line naming the pattern and what is wrong with it.
std::string NamePatternProblemText(const std::string& pattern, const NamePatternProblem& problem);
