// How many threads a movie's decoder gets.
#pragma once

// Frame threads decode frames side by side, but each holds one frame in flight: the decoder
// reads that many packets ahead, so a setting such as leaving out unreferenced frames takes
// effect only that many frames later, and a seek waits for them all. A small picture decodes
// quickly on few threads, so it gets few: one thread per 64 Ki pixels, at least one, at most
// `cores` and FFmpeg's own limit of 16. An unknown size (0) gets every core.
int DecoderThreadCount(int width, int height, unsigned cores);
