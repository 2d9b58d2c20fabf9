// Image naming, listing and writing.
#include "export/image_files.h"

std::string g_imageExt = "jpg";
