// The settings file as the dialog reads it; the reader itself lives with the image files.
#pragma once

#include "images/settings_file.h"
