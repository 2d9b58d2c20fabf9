// Image files: their names in the output folder, the listing of earlier images and the write.
#pragma once

#include <string>
#include <vector>

#include <opencv2/core.hpp>

// The image extension without its dot, from the settings file; "jpg" by default.
extern std::string g_imageExt;
