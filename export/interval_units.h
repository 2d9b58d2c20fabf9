// The export interval in frames or seconds, and its value in whole frames.
#pragma once
