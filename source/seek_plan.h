// How the decoder reaches a frame wanted: decoding on from where it stands, jumping to the
// keyframe before the frame, or starting again from the first frame, whichever costs least.
#pragma once

#include "source/frame_table.h"

// Where the decoder stands. Every change of place that is not a step forward is an assignment of
// a whole position.
struct DecoderPosition {
    // The frame the decoder delivers next; -1 when not known (before a jump or a restart has
    // found it again).
    int next = -1;
    // The decoder's current frame is frame `next`, decoded and not yet delivered. Never set while
    // `next` is -1.
    bool decoded = false;
    // `next` was counted frame by frame from the first frame, not found by a jump: it stays
    // right even where decoding contradicts the frame table.
    bool countedFromStart = true;

    bool Known() const { return next >= 0; }
};

// What the frame table says about a frame wanted.
struct TableView {
    bool usable = false;
    bool finished = false;
    int known = 0;      // frames whose index the table knows
    int anchor = -1;    // the last frame at or before the one wanted whose timestamp is known
    int keyframe = -1;  // the last keyframe at or before the anchor
};

TableView ViewFor(const FrameTable& table, int index);

// What a jump to a keyframe costs beyond the frames decoded after it, counted in decoded frames:
// the demuxer's seek and the refill of the decoder's threads.
inline constexpr int kJumpCost = 4;
// What starting again from the first frame costs beyond the frames decoded, in decoded frames:
// the movie is opened anew.
inline constexpr int kRestartCost = 12;

enum class SeekStep {
    Current,        // the frame wanted is the decoder's current frame
    Ended,          // the frame lies past the last frame of a complete table
    DecodeForward,  // decode on from the decoder's position
    Jump,           // jump to `keyframe`, find `anchor` by its timestamp, decode on from there
    Restart,        // open the movie again and count from the first frame
};

struct SeekPlan {
    SeekStep step = SeekStep::Restart;
    int keyframe = -1;  // for Jump
    int anchor = -1;    // for Jump

    bool operator==(const SeekPlan&) const = default;
};

// Whether the frame table should know frame `index` before the way to it is chosen: when the
// decoder would have to go further than a jump costs, and the table has not been found wrong.
bool WaitsForTable(const DecoderPosition& position, int index, bool tableAgrees);

// The cheapest way from `position` to frame `index` (not negative). `tableAgrees`: decoding has
// not contradicted the table; only then are its keyframes and its end relied on.
// `framesInFlight`: the frames past `position` that the decoder's frame threads decode already,
// which a jump throws away and decoding on uses.
SeekPlan PlanSeek(const DecoderPosition& position, int index, const TableView& view,
                  bool tableAgrees, int framesInFlight = 0);
