# Finds the OpenCV modules asked for (the program uses core and imgproc).
# Debian splits OpenCV into per-module packages and only the all-in-one package (which
# drags in OpenCV's GUI module and a second Qt) ships the CMake config, so fall back to
# looking for the headers and libraries ourselves.
include(FindPackageHandleStandardArgs)

set(_opencv_wanted ${OpenCV_FIND_COMPONENTS})
if(NOT _opencv_wanted)
    set(_opencv_wanted core)
endif()

find_package(OpenCV CONFIG QUIET COMPONENTS ${_opencv_wanted})
if(OpenCV_FOUND)
    foreach(_module IN LISTS _opencv_wanted)
        if(NOT TARGET OpenCV::${_module} AND TARGET opencv_${_module})
            add_library(OpenCV::${_module} INTERFACE IMPORTED)
            target_link_libraries(OpenCV::${_module} INTERFACE opencv_${_module})
        endif()
    endforeach()
    return()
endif()

find_path(OpenCV_INCLUDE_DIR opencv2/core.hpp PATH_SUFFIXES opencv4)
if(CMAKE_LIBRARY_ARCHITECTURE)
    set(_opencv_arch_hint /usr/include/${CMAKE_LIBRARY_ARCHITECTURE}/opencv4)
endif()
find_path(OpenCV_ARCH_INCLUDE_DIR opencv2/cvconfig.h HINTS ${_opencv_arch_hint} PATH_SUFFIXES opencv4)

set(_opencv_required OpenCV_INCLUDE_DIR)
foreach(_module IN LISTS _opencv_wanted)
    find_library(OpenCV_${_module}_LIBRARY NAMES opencv_${_module})
    list(APPEND _opencv_required OpenCV_${_module}_LIBRARY)
endforeach()

find_package_handle_standard_args(OpenCV REQUIRED_VARS ${_opencv_required})

if(OpenCV_FOUND)
    set(OpenCV_INCLUDE_DIRS ${OpenCV_INCLUDE_DIR})
    if(OpenCV_ARCH_INCLUDE_DIR)
        list(APPEND OpenCV_INCLUDE_DIRS ${OpenCV_ARCH_INCLUDE_DIR})
    endif()
    foreach(_module IN LISTS _opencv_wanted)
        if(NOT TARGET OpenCV::${_module})
            add_library(OpenCV::${_module} UNKNOWN IMPORTED)
            set_target_properties(OpenCV::${_module} PROPERTIES
                IMPORTED_LOCATION "${OpenCV_${_module}_LIBRARY}"
                INTERFACE_INCLUDE_DIRECTORIES "${OpenCV_INCLUDE_DIRS}")
        endif()
    endforeach()
endif()
