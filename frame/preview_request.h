// How the preview asks for a frame: exact or the keyframe before it, after a step or a jump.
// Shared by the bar that asks and the reader that answers.
#pragma once

enum class PreviewPrecision {
    Keyframe,  // the last keyframe at or before the position: one decode away, shown while moving
    Exact,     // the frame at the position itself
};

// How the position came to be asked for: a step of the frame buttons or keys, after which more
// steps back are likely; or any other move (a release, a rest of the line, a jump), which wants
// its frame alone.
enum class PreviewMove {
    Jump,
    Step,
};
