// How many threads a movie's decoder gets, and where they start.
#pragma once

#include <vector>

// Frame threads decode frames side by side, but each holds one frame in flight: the decoder
// reads that many packets ahead, so a setting such as leaving out unreferenced frames takes
// effect only that many frames later, and a seek waits for them all; around damage, what they
// make of a frame also depends on their timing. Pictures up to 640 × 480 decode quickly on one
// thread and get one; larger ones one thread per 64 Ki pixels, at most `cores` and FFmpeg's own
// limit of 16. An unknown size (0) gets every core.
int DecoderThreadCount(int width, int height, unsigned cores);

// From now on every decoder opened gets `count` threads, whatever its size (0: as above): for
// tests and benches that check that a movie reads the same at any number of threads.
void ForceDecoderThreadCount(int count);

// Spreads the threads a decoder starts over the cores this process may use, one core each, until
// each has woken there once. Threads started together wake on the core of the thread that wakes
// them, and where the other cores are busy, even at the lowest priority, the scheduler often
// leaves two of them sharing one core for good, taking turns where they would decode side by
// side. Once each has run on a core of its own, they stay apart. Threads are told by the
// process's task list before and after the opening.
class DecoderThreadSpread {
public:
    DecoderThreadSpread() = default;
    ~DecoderThreadSpread() { Release(); }
    DecoderThreadSpread(const DecoderThreadSpread&) = delete;
    DecoderThreadSpread& operator=(const DecoderThreadSpread&) = delete;

    // Right before the decoder is opened.
    void NoteThreadsBefore();
    // Right after: each thread started since gets a core of its own, in turn.
    void SpreadNewThreads();
    // When the decoder's first frame has come out (every thread has had work by then): the
    // threads get back every core of the process, staying where they are until the scheduler
    // moves them. Does nothing when nothing is spread.
    void Release();

private:
    std::vector<int> m_before;  // thread ids, sorted
    std::vector<int> m_spread;
};
