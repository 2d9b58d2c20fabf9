// The reason a movie does not open, as the user reads it: in the batch log here, and in the
// window's message (the application, above, uses this same text).
#pragma once

#include "source/open_problem.h"

#include <string>

// The reason as shown after the file's name in a message, in the program's own words (the
// Japanese that is translated, under the context "texts"); empty for OpenProblem::None.
const char* OpenProblemText(OpenProblem problem);

// The same reason in the user's language.
std::string TranslatedOpenProblemText(OpenProblem problem);
