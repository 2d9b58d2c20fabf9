// The program's version, as the About box and --version show it.
#pragma once

#define STILLPICK_VERSION "1.03"
