// Seeking and reading with FFmpeg's libraries: the way to each frame chosen by PlanSeek, and the
// checks of the frames decoded against the frame table.
#include "source/ffmpeg_frame_reader.h"

#include <climits>
#include <tuple>
#include <utility>

#include "frame/frame_halving.h"

namespace {

// Starting waits this long at most for the frame table, so that a small file's count is exact at
// once; a longer scan goes on in the background and reports its end through the handler.
constexpr std::chrono::milliseconds kStartWait{50};
// A seek that needs the frame table waits for it, however long the scan takes: the scan reads
// far faster than the decoder could decode its way there.
constexpr std::chrono::milliseconds kTableWait{std::chrono::minutes(10)};

// A frame held as the decoder gave it: a reference of its planes.
class DecodedFrame final : public HeldFrame {
public:
    DecodedFrame(FfmpegPtr<AVFrame> frame, int rotation, cv::Mat grey)
        : m_frame(std::move(frame)), m_rotation(rotation), m_grey(std::move(grey)) {}
    bool Grey(cv::Mat& grey, cv::Size size) const override {
        if (!m_grey.empty()) {
            grey = m_grey;
            return m_grey.size() == size;
        }
        return MovieDecoder::GreyOfFrame(*m_frame, m_rotation, grey, size);
    }
    const AVFrame& Frame() const { return *m_frame; }

private:
    const FfmpegPtr<AVFrame> m_frame;
    const int m_rotation;
    const cv::Mat m_grey;
};

}  // namespace

FfmpegFrameReader::FfmpegFrameReader(std::string path, std::unique_ptr<MovieDecoder> decoder,
                                     std::shared_ptr<FrameIndexScan> scan)
    : m_path(std::move(path)),
      m_decoder(std::move(decoder)),
      m_colours(m_decoder->Colours()),
      m_statedFrameCount(m_decoder->StatedFrameCount()),
      m_rawStream(m_decoder->IsRawStream()),
      // The opening decoded the first frame: it is the one the first read delivers.
      m_position{.next = 0, .decoded = true, .countedFromStart = true},
      m_tickSeconds(m_decoder->TickSeconds()) {
    if (scan != nullptr && scan->Path() == m_path && scan->Stream() == m_decoder->Stream()) {
        m_scan = std::move(scan);
    }
    // The opening's frame is the keyframe decoding started from.
    m_damageAtJump = m_decoder->DamageBeforeKeyPacket();
}

FfmpegFrameReader::~FfmpegFrameReader() {
    // The capture's handler is not called once its reader is gone; the scan goes on while
    // another reader of the movie has it.
    if (m_scan != nullptr) {
        m_scan->Unlisten(m_tableListener);
    }
}

void FfmpegFrameReader::Start(const InterruptFlag& interrupt, std::function<void()> tableComplete) {
    m_interrupt = &interrupt;
    m_decoder->SetInterrupt(m_interrupt);
    if (m_scan == nullptr) {
        m_scan = FrameIndexScan::Start(m_path, m_decoder->Stream());
    }
    m_tableListener = m_scan->Listen(std::move(tableComplete));
    // Where the file's index names the frames the scan reads no packets, and the first frame
    // that came out is told by the table: waiting for it keeps a damaged opening from shifting
    // every frame after it, however busy the machine.
    m_scan->WaitUntilKnown(INT_MAX - 1, m_decoder->HasPacketIndex() ? kTableWait : kStartWait,
                           m_interrupt);
    WaitUntilTableNames(0);
    // The opening's frame is the first that came out, which damage may have made a later one.
    const int64_t timestamp = FrameTimestamp();
    const int opening = m_scan->Read([&](const FrameTable& table) {
        // (As DecodeOne names frames: by the frames placed, also in a table found unusable.)
        return timestamp != FrameTable::kNoTimestamp ? table.IndexOf(timestamp) : -1;
    });
    if (opening > 0) {
        m_position.next = opening;
    }
}

bool FfmpegFrameReader::FrameTableComplete() const {
    return m_tableAgrees &&
           m_scan->Read([](const FrameTable& table) { return table.Finished() && table.Usable(); });
}

bool FfmpegFrameReader::WaitForFrameTable(std::chrono::milliseconds limit) {
    m_scan->WaitUntilKnown(INT_MAX - 1, limit);
    return m_scan->Read(
        [](const FrameTable& table) { return table.Finished() || !table.Usable(); });
}

int FfmpegFrameReader::FrameCount() const {
    if (FrameTableComplete()) {
        return m_scan->Read([](const FrameTable& table) { return table.Known(); });
    }
    // A raw stream states no count and gives no timestamps: its packets are its frames.
    if (m_rawStream) {
        const int packets = m_scan->Read(
            [](const FrameTable& table) { return table.Finished() ? table.Packets() : 0; });
        if (packets > 0) {
            return packets;
        }
    }
    return m_statedFrameCount;
}

std::shared_ptr<const FrameTimes> FfmpegFrameReader::Times() const {
    std::lock_guard<std::mutex> lock(m_timesMutex);
    if (m_times == nullptr && FrameTableComplete()) {
        m_times = m_scan->Read([this](const FrameTable& table) {
            auto times = std::make_shared<FrameTimes>();
            const int count = table.Known();
            times->seconds.reserve(static_cast<size_t>(count));
            times->keyframes.assign(static_cast<size_t>(count), false);
            const int64_t origin = count > 0 ? table.ShownAt(0) : 0;
            // A raw stream's timestamps give the order alone: its frames follow at its rate, as
            // do those of a movie whose container's timestamps are not its clock.
            const double fps = m_decoder->Fps();
            const bool byRate = m_rawStream || table.ClockByRate();
            for (int i = 0; i < count; ++i) {
                times->seconds.push_back(byRate ? (fps > 0.0 ? i / fps : 0.0)
                                                : static_cast<double>(table.ShownAt(i) - origin) *
                                                      m_tickSeconds);
            }
            for (int key = table.KeyframeAtOrBefore(count - 1); key >= 0;
                 key = table.KeyframeAtOrBefore(key - 1)) {
                times->keyframes[static_cast<size_t>(key)] = true;
            }
            return std::shared_ptr<const FrameTimes>(std::move(times));
        });
    }
    return m_times;
}

ReadOutcome FfmpegFrameReader::Grab(int index) {
    switch (ReachFrame(index)) {
        case Reach::Reached:
            // Past the frame; the decoder keeps it for Retrieve until the next frame is decoded.
            m_position.decoded = false;
            ++m_position.next;
            // A picture that the decoder had to patch up is not the frame, however it came; nor
            // is one reached from a keyframe across damage, which decoding from the start may
            // have made otherwise.
            return m_decoder->FrameDamaged() || DamagedSinceJump() ? ReadOutcome::Undecodable
                                                                   : ReadOutcome::Frame;
        case Reach::Undecodable:
            return ReadOutcome::Undecodable;
        case Reach::Interrupted:
            return ReadOutcome::Interrupted;
        case Reach::Ended:
        case Reach::LeftOut:
            break;
    }
    return ReadOutcome::Ended;
}

ReadOutcome FfmpegFrameReader::Retrieve(cv::Mat& picture) {
    picture.release();
    // A frame of another size than the movie's comes from a damaged or spliced stream.
    if (!m_decoder->FrameHasMovieSize() || !m_decoder->Convert(picture)) {
        picture.release();
        return ReadOutcome::Undecodable;
    }
    return ReadOutcome::Frame;
}

ReadOutcome FfmpegFrameReader::RetrieveHalved(cv::Mat& picture, cv::Size towards) {
    picture.release();
    const cv::Size size = HalvedSize(cv::Size(FrameWidth(), FrameHeight()), towards);
    // Scaled in the colour conversion itself, which then writes a fraction of the pixels.
    if (!m_decoder->FrameHasMovieSize() || !m_decoder->Convert(picture, size)) {
        picture.release();
        return ReadOutcome::Undecodable;
    }
    return ReadOutcome::Frame;
}

ReadOutcome FfmpegFrameReader::RetrieveSized(cv::Mat& picture, cv::Size size) {
    picture.release();
    if (!m_decoder->FrameHasMovieSize() || !m_decoder->Convert(picture, size)) {
        picture.release();
        return ReadOutcome::Undecodable;
    }
    return ReadOutcome::Frame;
}

std::shared_ptr<const HeldFrame> FfmpegFrameReader::HoldGrabbed(cv::Size greySize,
                                                                ReadOutcome& outcome) {
    outcome = ReadOutcome::Undecodable;
    if (!m_decoder->FrameHasMovieSize()) {
        return nullptr;
    }
    FfmpegPtr<AVFrame> frame = m_decoder->CurrentFrame();
    if (frame == nullptr) {
        return FrameReader::HoldGrabbed(greySize, outcome);
    }
    cv::Mat grey;
    // No luma plane of 8 bits: the grey copy goes through the whole picture, here.
    if (!MovieDecoder::HasLumaPlane(*frame) &&
        FrameReader::RetrieveGrey(grey, greySize) != ReadOutcome::Frame) {
        return nullptr;
    }
    outcome = ReadOutcome::Frame;
    return std::make_shared<DecodedFrame>(std::move(frame), m_decoder->Rotation(), grey);
}

ReadOutcome FfmpegFrameReader::RetrieveHeld(const HeldFrame& frame, cv::Mat& picture) {
    const auto* decoded = dynamic_cast<const DecodedFrame*>(&frame);
    if (decoded == nullptr) {
        return FrameReader::RetrieveHeld(frame, picture);
    }
    if (!m_decoder->ConvertFrame(decoded->Frame(), picture)) {
        picture.release();
        return ReadOutcome::Undecodable;
    }
    return ReadOutcome::Frame;
}

std::optional<int> FfmpegFrameReader::KeyframeAtOrBefore(int index) const {
    // Once decoding has contradicted the table its keyframes are not relied on.
    if (!m_tableAgrees || index < 0) {
        return std::nullopt;
    }
    const int keyframe = m_scan->Read([&](const FrameTable& table) {
        return table.Usable() && index < table.Known() ? table.KeyframeAtOrBefore(index) : -1;
    });
    return keyframe >= 0 ? std::optional<int>(keyframe) : std::nullopt;
}

ReadOutcome FfmpegFrameReader::RetrieveGrey(cv::Mat& grey, cv::Size size) {
    grey.release();
    if (!m_decoder->FrameHasMovieSize()) {
        return ReadOutcome::Undecodable;
    }
    if (m_decoder->ConvertGrey(grey, size)) {
        return ReadOutcome::Frame;
    }
    // No luma plane of 8 bits (RGB, paletted or deeper formats): through the whole picture.
    return FrameReader::RetrieveGrey(grey, size);
}

int64_t FfmpegFrameReader::FrameTimestamp() const {
    if (!m_rawStream &&
        !m_scan->Read([](const FrameTable& table) { return table.OrderedByStream(); })) {
        return m_decoder->Timestamp();
    }
    // The packets of a raw stream carry none, and those of a movie ordered by its stream carry
    // the container's, which are not its order: the table gave the frame's packet one, found by
    // where the packet starts, whatever packets before failed to decode.
    const int64_t position = m_decoder->PacketPosition();
    if (position < 0) {
        return FrameTable::kNoTimestamp;
    }
    return m_scan->Read([&](const FrameTable& table) {
        const int64_t timestamp = table.TimestampAt(position);
        // Only a frame that has its place in the table is told by it.
        return table.Usable() && timestamp != FrameTable::kNoTimestamp &&
                       table.IndexOf(timestamp) >= 0
                   ? timestamp
                   : FrameTable::kNoTimestamp;
    });
}

bool FfmpegFrameReader::DamagedSinceJump() const {
    // Every frame of an intra-only codec stands on its own. Read in order or after a jump alike:
    // a frame decoded after damage may refer to what the decoder made of it, which a jump past
    // the damage never sees.
    return !m_decoder->IntraOnly() && m_decoder->DamageBeforeFrame() != m_damageAtJump;
}

bool FfmpegFrameReader::StopRequested() {
    if (!Interrupted()) {
        return false;
    }
    m_position = {};
    return true;
}

FfmpegFrameReader::Reach FfmpegFrameReader::ReachFrame(int index) {
    const Reach reach = ReachOnce(index);
    // Sought once more, every frame on the way decoded.
    return reach == Reach::LeftOut ? ReachOnce(index) : reach;
}

FfmpegFrameReader::Reach FfmpegFrameReader::ReachOnce(int index) {
    if (index < 0) {
        return Reach::Ended;
    }
    // A frame of the gap that the decoder has just passed over on its way from a keyframe it
    // jumped to: decoding that way again would only pass over it again. (Counted from the start,
    // the way back to such a frame is a jump, which then stands for every frame of the gap.)
    // A raw stream whose packets could not all be put in order (see RawStreamOrder) has no jump:
    // there the frames of a gap that counting from the start found are told at once as well.
    const bool jumpsBack =
        !m_rawStream || m_scan->Read([](const FrameTable& table) { return table.Usable(); });
    if (m_position.Known() && (!m_position.countedFromStart || !jumpsBack) &&
        m_position.next == m_gapEnd && index >= m_gapStart && index < m_gapEnd) {
        return Reach::Undecodable;
    }
    if (WaitsForTable(m_position, index, m_tableAgrees) ||
        (m_keyframesOnly && m_keyframesAlone && m_tableAgrees)) {
        m_scan->WaitUntilKnown(index, kTableWait, m_interrupt);
        if (StopRequested()) {
            return Reach::Interrupted;
        }
    }
    const bool alone = ByKeyframesAlone(index);
    if (alone != m_decoder->KeyframesOnly()) {
        // Turned off, the frames after the last keyframe decoded were passed over; turned on,
        // the frames the decoder holds would come out first: the way is found afresh.
        m_position = {};
        m_decoder->DecodeKeyframesOnly(alone);
    }
    if (alone) {
        return ReachKeyframe(index);
    }
    const TableView view =
        m_scan->Read([&](const FrameTable& table) { return ViewFor(table, index); });
    const SeekPlan plan =
        PlanSeek(m_position, index, view, m_tableAgrees, m_decoder->FramesInFlight());
    switch (plan.step) {
        case SeekStep::Current:
            return Reach::Reached;
        case SeekStep::Ended:
            return Reach::Ended;
        case SeekStep::DecodeForward: {
            const Reach reach = DecodeUpTo(index);
            if (reach != Reach::Ended || m_position.Known()) {
                return reach;  // reached, passed over, interrupted or the end of the movie
            }
            break;
        }
        case SeekStep::Jump:
            if (JumpTo(plan.keyframe, plan.anchor)) {
                const Reach reach = DecodeUpTo(index);
                if (reach != Reach::Ended || m_position.Known()) {
                    return reach;
                }
            } else if (StopRequested()) {
                return Reach::Interrupted;
            }
            break;
        case SeekStep::Restart:
            break;
    }
    // Lost track of the position, or starting again is the cheapest: count from the first frame.
    if (!Restart()) {
        return StopRequested() ? Reach::Interrupted : Reach::Ended;
    }
    return DecodeUpTo(index);
}

bool FfmpegFrameReader::ByKeyframesAlone(int index) const {
    if (!m_keyframesOnly || !m_keyframesAlone || !m_tableAgrees ||
        !m_decoder->CanDecodeKeyframesOnly()) {
        return false;
    }
    // The keyframes that come out are recognised by their timestamps alone.
    return m_scan->Read([&](const FrameTable& table) {
        return table.Usable() && index < table.Known() && !table.HasInferred() &&
               !table.OrderedByStream() && table.KeyframeAtOrBefore(index) == index;
    });
}

FfmpegFrameReader::Reach FfmpegFrameReader::ReachKeyframe(int index) {
    if (m_position.Known() && m_position.decoded && m_position.next == index) {
        return Reach::Reached;
    }
    // Reading on decodes the keyframes between, a jump none; with frame threads reading on keeps
    // every thread at work on the keyframes that follow.
    const int between = m_position.Known() && m_position.next <= index
                            ? m_scan->Read([&](const FrameTable& table) {
                                  int count = 0;
                                  for (int key = table.KeyframeAtOrBefore(index - 1);
                                       key >= m_position.next && count <= kJumpCost;
                                       key = table.KeyframeAtOrBefore(key - 1)) {
                                      ++count;
                                  }
                                  return count;
                              })
                            : kJumpCost + 1;
    Reach reach = Reach::Ended;
    if (between <= kJumpCost || JumpTo(index, index)) {
        reach = DecodeUpTo(index);
    } else if (StopRequested()) {
        return Reach::Interrupted;
    }
    if (reach == Reach::Reached || reach == Reach::Interrupted) {
        return reach;
    }
    // The keyframe, which the table knows, did not come out as it should (as an open group's
    // keyframe after frames left out may not): keyframes are no longer decoded alone for this
    // movie, and the frame is sought once more as always.
    m_keyframesAlone = false;
    m_decoder->DecodeKeyframesOnly(false);
    m_position = {};
    return Reach::LeftOut;
}

// Decodes forward from the decoder's position to frame `index`, counting frames.
FfmpegFrameReader::Reach FfmpegFrameReader::DecodeUpTo(int index) {
    const int damage = m_decoder->Damage();
    const bool leavingOut =
        m_decoder->KeyframesOnly() ||
        (m_position.Known() && index - m_position.next > 1 && SkipUnreferencedTo(index));
    while (m_position.Known() && m_position.next <= index) {
        if (!m_position.decoded) {
            if (StopRequested()) {
                return Reach::Interrupted;
            }
            const Reach decoded = DecodeOne();
            if (leavingOut && m_decoder->Damage() != damage) {
                // Around damage, what the decoder makes of a frame can depend on the frames
                // left out.
                return StopLeavingOut();
            }
            if (decoded != Reach::Reached) {
                return decoded;
            }
        }
        if (m_position.next == index) {
            return Reach::Reached;
        }
        if (m_position.next > index) {
            break;  // the decoder found the frame after the one wanted
        }
        m_position.decoded = false;
        ++m_position.next;
    }
    if (m_position.next > index && leavingOut) {
        return StopLeavingOut();
    }
    // The frame wanted lies behind the decoder's frame, which the timestamps placed later.
    return m_position.next > index ? Reach::Undecodable : Reach::Ended;
}

FfmpegFrameReader::Reach FfmpegFrameReader::StopLeavingOut() {
    if (m_decoder->KeyframesOnly()) {
        m_keyframesAlone = false;
    } else {
        m_skipUnreferenced = false;
    }
    m_position = {};
    return Reach::LeftOut;
}

bool FfmpegFrameReader::SkipUnreferencedTo(int index) {
    if (!m_skipUnreferenced || !m_tableAgrees) {
        return false;
    }
    // The frames passed over are then recognised by their timestamps alone.
    // (A movie ordered by its stream has packets whose timestamps are not the frames'.)
    const int64_t timestamp = m_scan->Read([&](const FrameTable& table) {
        return table.Usable() && index < table.Known() && !table.HasInferred() &&
                       !table.OrderedByStream()
                   ? table.Timestamp(index)
                   : FrameTable::kNoTimestamp;
    });
    return timestamp != FrameTable::kNoTimestamp && m_decoder->SkipUnreferencedUntil(timestamp);
}

// Decodes frame m_position.next, or, where the decoder passes over frames of a damaged movie, the
// frame its timestamp names. Ended at the end of the movie, and when the frame turns out not to be
// one the table names while the position came from a jump (the position is then forgotten).
FfmpegFrameReader::Reach FfmpegFrameReader::DecodeOne() {
    if (!m_decoder->DecodeNext()) {
        if (StopRequested()) {
            return Reach::Interrupted;
        }
        return Reach::Ended;
    }
    ++m_counters.decoded;
    m_position.decoded = true;
    // A raw stream's frames are told by the table even where decoding contradicts its order.
    if (m_tableAgrees || m_rawStream) {
        WaitUntilTableNames(m_position.next);
        if (StopRequested()) {
            return Reach::Interrupted;
        }
    }
    const int64_t timestamp = FrameTimestamp();
    if (m_rawStream && m_position.countedFromStart && timestamp == FrameTable::kNoTimestamp) {
        // A raw stream's frames are its packets: where packets before a keyframe gave no frame,
        // the keyframe's own packet says which frame it is at the least (see
        // MovieDecoder::KeyframePacketNumber), so the count only ever moves on.
        const std::optional<int> packet = m_decoder->KeyframePacketNumber();
        if (packet && *packet > m_position.next) {
            m_gapStart = m_position.next;
            m_gapEnd = *packet;
            m_position.next = *packet;
        }
    }
    if (!m_tableAgrees) {
        NoteKeyframe(-1);
        return Reach::Reached;
    }
    const Named named = TableNaming(m_position.next, timestamp);
    if (named.naming == Naming::Frame) {
        // Frames the table counts before this one did not come out of the decoder.
        if (named.frame > m_position.next && !m_decoder->KeyframesOnly()) {
            m_gapStart = m_position.next;
            m_gapEnd = named.frame;
        }
        m_position.next = named.frame;
        NoteKeyframe(named.frame);
        return Reach::Reached;
    }
    if (named.naming == Naming::CannotTell) {
        NoteKeyframe(-1);
        return Reach::Reached;
    }
    m_tableAgrees = false;
    if (m_position.countedFromStart) {
        NoteKeyframe(-1);
        return Reach::Reached;
    }
    m_position = {};
    return Reach::Ended;
}

FfmpegFrameReader::Named FfmpegFrameReader::TableNaming(int wanted, int64_t timestamp) const {
    return m_scan->Read([&](const FrameTable& table) {
        // The frames placed before the table was found unusable keep their places: a table
        // found unusable later, once reading has passed them, named them the same way.
        if (wanted >= table.Known() || table.Inferred(wanted)) {
            return Named{Naming::CannotTell};
        }
        if (table.Timestamp(wanted) == timestamp) {
            return Named{Naming::Frame, wanted};
        }
        const int found = timestamp == FrameTable::kNoTimestamp ? -1 : table.IndexOf(timestamp);
        return found >= 0 ? Named{Naming::Frame, found} : Named{Naming::NoFrame};
    });
}

void FfmpegFrameReader::WaitUntilTableNames(int wanted) {
    // A raw stream's frame is told by where its packet starts (see FrameTimestamp), and so is
    // that of a movie ordered by its stream.
    const int64_t packetPosition = m_decoder->PacketPosition();
    const int64_t timestamp = m_rawStream ? FrameTable::kNoTimestamp : m_decoder->Timestamp();
    m_scan->WaitUntil(
        [&](const FrameTable& table) {
            const int64_t position =
                m_rawStream || table.OrderedByStream() ? packetPosition : int64_t{-1};
            if (table.Known() <= wanted || table.LastPacketPosition() < position) {
                return false;
            }
            const int64_t shown = position >= 0             ? table.TimestampAt(position)
                                  : table.OrderedByStream() ? FrameTable::kNoTimestamp
                                                            : timestamp;
            return shown == FrameTable::kNoTimestamp || table.Timestamp(table.Known() - 1) >= shown;
        },
        kTableWait, m_interrupt);
}

// Jumps to `keyframe` and decodes up to `anchor`, both known frames, recognising the anchor by its
// timestamp. A jump that lands past the anchor tries the keyframe before.
bool FfmpegFrameReader::JumpTo(int keyframe, int anchor) {
    m_position = {};
    const int64_t target =
        m_scan->Read([&](const FrameTable& table) { return table.Timestamp(anchor); });
    // A landing on a frame that the table knows shows that the timestamps agree, only the seek
    // went too far.
    bool landedOnKnownFrame = false;
    for (int attempt = 0; attempt < 3 && keyframe >= 0;) {
        const auto [start, seekAt, position, leadIn] = m_scan->Read([&](const FrameTable& table) {
            return std::tuple(table.Timestamp(keyframe), table.SeekTimestamp(keyframe),
                              table.KeyframePosition(keyframe), table.KeyframeLeadIn(keyframe));
        });
        ++m_counters.jumps;
        if (!m_decoder->SeekToKeyframe(seekAt, position, leadIn)) {
            break;
        }
        const int damage = m_decoder->Damage();
        m_damageAtJump = damage;
        const bool leavingOut = anchor > keyframe && SkipUnreferencedTo(anchor);
        bool landedBeforeAnchor = false;
        // The known frame that came out first past the anchor, or -1.
        int past = -1;
        while (m_decoder->DecodeNext()) {
            ++m_counters.decoded;
            const int64_t timestamp = FrameTimestamp();
            if (leavingOut && m_decoder->Damage() != damage) {
                break;  // the same jump again, every frame decoded (see DecodeUpTo)
            }
            if (timestamp != FrameTable::kNoTimestamp && timestamp <= start) {
                // Frames shown before the keyframe, which refer to frames before the jump, are
                // not decoded (see MovieDecoder::SeekToKeyframe); what the decoder says up to the
                // keyframe's coming out is of the packets after it, which frames after it may
                // refer to. Only what came before the keyframe's packet tells nothing of them.
                m_damageAtJump = m_decoder->DamageBeforeKeyPacket();
            }
            if (timestamp == target) {
                m_position = {.next = anchor, .decoded = true, .countedFromStart = false};
                return true;
            }
            landedBeforeAnchor =
                landedBeforeAnchor || (timestamp != FrameTable::kNoTimestamp && timestamp < target);
            const int known = timestamp == FrameTable::kNoTimestamp
                                  ? -1
                                  : m_scan->Read([&](const FrameTable& table) {
                                        return table.IndexOf(timestamp);
                                    });
            landedOnKnownFrame = landedOnKnownFrame || known >= 0;
            if (known > keyframe) {
                // Past a later keyframe, where the decoder started afresh after damage (the
                // frames shown before it passed over): what comes after owes nothing to it.
                NoteKeyframe(known);
            }
            if (timestamp == FrameTable::kNoTimestamp || timestamp > target) {
                past = timestamp == FrameTable::kNoTimestamp ? -1 : known;
                break;
            }
        }
        if (Interrupted()) {
            return false;
        }
        if (leavingOut && (landedBeforeAnchor || m_decoder->Damage() != damage)) {
            // Passed over the anchor (not landed past it), or met damage, while frames were
            // left out: the same jump again, every frame decoded (see Reach::LeftOut).
            m_skipUnreferenced = false;
            continue;
        }
        const auto [before, inferred] = m_scan->Read([&](const FrameTable& table) {
            return std::pair(table.KeyframeAtOrBefore(keyframe - 1), table.HasInferred());
        });
        // (Where the table inferred timestamps, the decoder gives such frames others.)
        if (past >= 0 && !inferred && (landedBeforeAnchor || before < 0)) {
            m_gapStart = anchor;
            m_gapEnd = past;
            // Frames before the anchor came out and then one after it (or there is no keyframe
            // further back): the anchor's frame does not come out of this movie. The decoder
            // stands on the frame after it, which the caller finds past the frame wanted.
            m_position = {.next = past, .decoded = true, .countedFromStart = false};
            return true;
        }
        ++attempt;
        keyframe = before;
    }
    if (!landedOnKnownFrame) {
        // The timestamps do not lead to the frame: from now on frames are counted from the start.
        m_tableAgrees = false;
    }
    return false;
}

void FfmpegFrameReader::NoteKeyframe(int frame) {
    const bool keyframe = frame >= 0 && m_tableAgrees ? m_scan->Read([&](const FrameTable& table) {
        return table.KeyframeAtOrBefore(frame) == frame;
    })
                                                      : m_decoder->FrameIsKeyframe();
    if (keyframe) {
        // A keyframe passed on the way: the frames from it on owe nothing to damage before.
        m_damageAtJump = m_decoder->DamageBeforeKeyPacket();
    }
}

void FfmpegFrameReader::RenewRestedDecoderThreads() {
    if (m_decoder->RenewRestedThreadsAtNextJump()) {
        m_position = {};
    }
}

bool FfmpegFrameReader::Restart() {
    ++m_counters.restarts;
    m_position = {};
    // A movie that cannot be opened again reads as ended; it stays open until it is released, and
    // the next read tries again.
    if (m_decoder->Open(m_path) != Demuxer::Result::Opened) {
        return false;
    }
    m_position = {.next = 0, .decoded = false, .countedFromStart = true};
    m_damageAtJump = m_decoder->Damage();
    return true;
}
