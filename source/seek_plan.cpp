// The choice of the way to a frame, from the decoder's position and the frame table.
#include "source/seek_plan.h"

#include <algorithm>
#include <climits>

namespace {

// Costs in decoded frames, wide enough that no index overflows them.
constexpr long long kNever = LLONG_MAX;

long long ForwardCost(const DecoderPosition& position, int index) {
    return position.Known() && index >= position.next
               ? static_cast<long long>(index) - position.next
               : kNever;
}

}  // namespace

TableView ViewFor(const FrameTable& table, int index) {
    TableView view;
    view.usable = table.Usable();
    view.finished = table.Finished();
    view.known = table.Known();
    if (view.usable && view.known > 0) {
        view.anchor = std::min(index, view.known - 1);
        // The anchor is recognised by its timestamp: a frame whose timestamp was inferred is not.
        while (view.anchor >= 0 && table.Inferred(view.anchor)) {
            --view.anchor;
        }
        // No container timestamp leads to a keyframe of a movie whose clock is its rate: its
        // frames are reached by decoding.
        view.keyframe =
            view.anchor >= 0 && !table.ClockByRate() ? table.KeyframeAtOrBefore(view.anchor) : -1;
    }
    return view;
}

bool WaitsForTable(const DecoderPosition& position, int index, bool tableAgrees) {
    if (position.decoded && position.next == index) {
        return false;
    }
    return tableAgrees && ForwardCost(position, index) > kJumpCost;
}

SeekPlan PlanSeek(const DecoderPosition& position, int index, const TableView& view,
                  bool tableAgrees, int framesInFlight) {
    if (position.decoded && position.next == index) {
        return {SeekStep::Current};
    }
    const bool tableUsable = view.usable && tableAgrees;
    if (tableUsable && view.finished && index >= view.known) {
        return {SeekStep::Ended};
    }
    const long long forward = ForwardCost(position, index);
    // Only a decoder that goes on from where it stands has frames in flight, which a jump and a
    // new start alike throw away.
    const long long thrownAway = position.Known() ? framesInFlight : 0;
    const long long jump =
        tableUsable && view.keyframe >= 0
            ? static_cast<long long>(index) - view.keyframe + kJumpCost + thrownAway
            : kNever;
    const long long restart = static_cast<long long>(index) + kRestartCost + thrownAway;
    if (forward <= jump && forward <= restart) {
        return {SeekStep::DecodeForward};
    }
    if (jump <= restart) {
        return {SeekStep::Jump, view.keyframe, view.anchor};
    }
    return {SeekStep::Restart};
}
