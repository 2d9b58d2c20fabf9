// What became of a read or a grab: a frame, a frame without a picture, nothing more, or a stop.
#pragma once

enum class ReadOutcome {
    Frame,        // the frame is there; the capture has moved past it
    Undecodable,  // the movie counts the frame but gives no picture of it; the capture has moved
                  // past it, and the frames after it may still come
    BeforeStart,  // the index lies before the first frame; the capture has moved on by one
    Ended,        // no frame at this index or after it (or no movie open); the capture stays
    Interrupted,  // a stop request cut the read short; the capture stays where it was
};
