// The settings file as the dialog reads it; the reader itself lives with the image files.
#pragma once

#include "export/settings_file.h"
