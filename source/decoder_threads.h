// How many threads a movie's decoder gets.
#pragma once

// Frame threads decode frames side by side, but each holds one frame in flight: the decoder
// reads that many packets ahead, so a setting such as leaving out unreferenced frames takes
// effect only that many frames later, and a seek waits for them all; around damage, what they
// make of a frame also depends on their timing. Pictures up to 640 × 480 decode quickly on one
// thread and get one; larger ones one thread per 64 Ki pixels, at most `cores` and FFmpeg's own
// limit of 16. An unknown size (0) gets every core.
int DecoderThreadCount(int width, int height, unsigned cores);
