// The byte encoding of macro events and the stream operations that every edit is built from.
#include "MacroTestSupport.h"

#include "macro/MacroEventLines.h"

using namespace quenlar;
using namespace quenlar::test;

namespace {

// n short press events 01 04, 01 05, ... in the device stream, host keys 0x41.. in the host stream.
MacroEditBuffer shortEvents(int n) {
    // Event i is flag 0x01 with device key 4 + i % 26 and host key 0x41 + i % 26, so the keys
    // repeat every 26 events.
    MacroStream device{}, host{};
    for (int i = 0; i < n; ++i) {
        device[2 * i] = host[2 * i] = kPressFlag;
        device[2 * i + 1] = static_cast<uint8_t>(4 + i % 26);
        host[2 * i + 1] = static_cast<uint8_t>(0x41 + i % 26);
    }
    MacroEditBuffer buffer;
    // Each of the n events takes two bytes, so usedBytes comes out as 2 * n, for example 188 for
    // 94 events.
    fillEditBuffer(buffer, device, host);
    return buffer;
}

} // namespace

// The rows show the encoding. A short event is two bytes, a flag then a key, and the flag's low
// seven bits hold the delay in ms, with 0x80 for a release: 126 ms gives 0x7E for a press and 0xFE
// for a release. From 127 ms on, the low bits are 0x7F and two more bytes follow with the delay,
// high byte first: 500 = 0x01F4 and 60000 = 0xEA60.
TEST(MacroEvent, DelayEncodingAtTheShortAndLongFormBoundaries) {
    struct Row {
        const char *name;
        int secondFlag; // flag of the event whose delay is set: press 0x01 or release 0x81
        int ms;
        std::vector<int> expected; // the second event's bytes
    };
    const Row rows[] = {
        {"two ms press", 0x01, 2, {0x02, 0x05}},
        {"126 ms press", 0x01, 126, {0x7E, 0x05}},
        {"126 ms release", 0x81, 126, {0xFE, 0x05}},
        {"127 ms press", 0x01, 127, {0x7F, 0x05, 0x00, 0x7F}},
        {"127 ms release", 0x81, 127, {0xFF, 0x05, 0x00, 0x7F}},
        {"500 ms press", 0x01, 500, {0x7F, 0x05, 0x01, 0xF4}},
        {"60000 ms press", 0x01, 60000, {0x7F, 0x05, 0xEA, 0x60}},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        // Press, then the event under test at byte offset 2, then a release; setEventDelay takes
        // the event's byte offset.
        MacroEditBuffer buffer = bufferOf({0x01, 0x04, row.secondFlag, 0x05, 0x81, 0x04});
        ASSERT_TRUE(setEventDelay(buffer, 2, row.ms));
        const int size = static_cast<int>(row.expected.size());
        EXPECT_EQ(std::vector<int>(buffer.deviceEvents.begin() + 2, buffer.deviceEvents.begin() + 2 + size),
                  row.expected);
        // The event after it moved along with it, in both streams.
        EXPECT_EQ(buffer.deviceEvents[2 + size], 0x81);
        EXPECT_EQ(buffer.deviceEvents[3 + size], 0x04);
        EXPECT_EQ(eventDelayMs(buffer.deviceEvents, 2), row.ms);
        // Two bytes of the first event plus the event under test plus the two-byte last event: for
        // 500 ms that is 2 + 4 + 2 = 8.
        EXPECT_EQ(buffer.usedBytes, 4 + size);
        expectFramedAlike(buffer);
    }
}

// 0x32 is a 50 ms short delay and 0x7F C 01 F4 is a 500 ms long event, so there are five lines:
// each delay gets its own line just before its key line.
TEST(MacroEvent, LinesAndOffsetsOfShortDelayedAndLongEvents) {
    // 01 A, 32 B (50 ms), 7F C 01 F4 (500 ms); host keys are the virtual-key codes 'A', 'B', 'C'.
    MacroEditBuffer buffer;
    fillEditBuffer(buffer, streamOf({0x01, 0x04, 0x32, 0x05, 0x7F, 0x06, 0x01, 0xF4}),
                   streamOf({0x01, 'A', 0x32, 'B', 0x7F, 'C', 0x01, 0xF4}));
    KeyNameTable keys;
    EXPECT_EQ(texts(buildEventLines(buffer, keys)),
              (std::vector<std::string>{"A  dn", "50 ms", "B  dn", "500 ms", "C  dn"}));

    struct Row {
        int line;
        std::optional<int> offset;
    };
    const Row rows[] = {{0, 0}, {1, 2}, {3, 4}, {5, 8}, {2, std::nullopt}, {4, std::nullopt}, {6, std::nullopt}};
    for (const Row &row : rows) {
        SCOPED_TRACE(row.line);
        EXPECT_EQ(findEventOffset(buffer, row.line), row.offset);
    }
    EXPECT_EQ(findEventOffset(MacroEditBuffer{}, 0), 0);
    EXPECT_EQ(findEventOffset(MacroEditBuffer{}, 1), std::nullopt);
}

TEST(MacroEvent, DelayChangesGrowAndShrinkTheStream) {
    // 0x14 is a 20 ms press on key 05.
    MacroEditBuffer buffer = bufferOf({0x01, 0x04, 0x14, 0x05, 0x81, 0x05});
    // 200 ms does not fit in seven bits, so the event grows to the long form 7F 05 00 C8, adds two
    // bytes, and pushes the release to offset 6.
    ASSERT_TRUE(setEventDelay(buffer, 2, 200));
    EXPECT_EQ(head(buffer.deviceEvents, 10), (std::vector<int>{0x01, 0x04, 0x7F, 0x05, 0x00, 0xC8, 0x81, 0x05, 0, 0}));
    EXPECT_EQ(buffer.usedBytes, 8);
    // Going back to 20 ms shrinks it to two bytes and zeroes the two freed bytes at the end.
    ASSERT_TRUE(setEventDelay(buffer, 2, 20));
    EXPECT_EQ(head(buffer.deviceEvents, 8), (std::vector<int>{0x01, 0x04, 0x14, 0x05, 0x81, 0x05, 0, 0}));
    EXPECT_EQ(buffer.usedBytes, 6);
    // A long delay changed to another long delay keeps the size.
    ASSERT_TRUE(setEventDelay(buffer, 4, 1000));
    ASSERT_TRUE(setEventDelay(buffer, 4, 59999));
    EXPECT_EQ(head(buffer.deviceEvents, 9), (std::vector<int>{0x01, 0x04, 0x14, 0x05, 0xFF, 0x05, 0xEA, 0x5F, 0}));
    expectFramedAlike(buffer);
}

TEST(MacroEvent, DeletingEventsAndDelays) {
    struct Row {
        const char *name;
        std::vector<int> before;
        int offset;
        bool delayOnly;
        std::vector<int> after; // first 10 bytes of the device stream
    };
    // When the first event is deleted, the next event takes its place and loses its delay, so a
    // 300 ms long event shrinks back to a plain two-byte press or release. With delayOnly, just
    // the delay goes and the event stays: 0xFF 04 01 F4 and 0x94 04 both become 81 04.
    const Row rows[] = {
        {"first event; the next one had 300 ms and becomes the first",
         {0x01, 0x04, 0x7F, 0x05, 0x01, 0x2C, 0x81, 0x05},
         0,
         false,
         {0x01, 0x05, 0x81, 0x05, 0, 0, 0, 0, 0, 0}},
        {"first event; the next release had 300 ms",
         {0x01, 0x04, 0xFF, 0x04, 0x01, 0x2C},
         0,
         false,
         {0x81, 0x04, 0, 0, 0, 0, 0, 0, 0, 0}},
        {"middle long event with its delay",
         {0x01, 0x04, 0x7F, 0x05, 0x01, 0xF4, 0x81, 0x05},
         2,
         false,
         {0x01, 0x04, 0x81, 0x05, 0, 0, 0, 0, 0, 0}},
        {"last short event", {0x01, 0x04, 0x14, 0x05}, 2, false, {0x01, 0x04, 0, 0, 0, 0, 0, 0, 0, 0}},
        {"only the 500 ms delay",
         {0x01, 0x04, 0xFF, 0x04, 0x01, 0xF4, 0x01, 0x05},
         2,
         true,
         {0x01, 0x04, 0x81, 0x04, 0x01, 0x05, 0, 0, 0, 0}},
        {"only a short delay", {0x01, 0x04, 0x94, 0x04}, 2, true, {0x01, 0x04, 0x81, 0x04, 0, 0, 0, 0, 0, 0}},
        {"the only event", {0x01, 0x04}, 0, false, {0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        MacroStream stream{};
        std::copy(row.before.begin(), row.before.end(), stream.begin());
        MacroEditBuffer buffer;
        // Both streams get the same bytes here, which is why after the delete the host stream must
        // equal the device stream byte for byte.
        fillEditBuffer(buffer, stream, stream);
        deleteEventAt(buffer, row.offset, row.delayOnly);
        EXPECT_EQ(head(buffer.deviceEvents, 10), row.after);
        EXPECT_EQ(buffer.hostEvents, buffer.deviceEvents);
        expectFramedAlike(buffer);
    }
}

// After normalizing, the first event carries no delay and keeps its press or release bit: 0x32
// becomes 0x01, 0xB2 becomes 0x81, and a long first event drops its two delay bytes.
TEST(MacroEvent, FirstEventNeverWaits) {
    struct Row {
        std::vector<int> before;
        std::vector<int> after;
    };
    const Row rows[] = {
        {{0x32, 0x04, 0x81, 0x04}, {0x01, 0x04, 0x81, 0x04, 0}},
        {{0xB2, 0x04, 0x01, 0x04}, {0x81, 0x04, 0x01, 0x04, 0}},
        {{0x7F, 0x04, 0x01, 0xF4, 0x81, 0x04}, {0x01, 0x04, 0x81, 0x04, 0}},
        {{0x00, 0x04}, {0x01, 0x04, 0, 0, 0}},
        {{}, {0, 0, 0, 0, 0}},
    };
    for (const Row &row : rows) {
        MacroStream stream{};
        std::copy(row.before.begin(), row.before.end(), stream.begin());
        MacroEditBuffer buffer;
        fillEditBuffer(buffer, stream, stream);
        normalizeFirstEvent(buffer);
        EXPECT_EQ(head(buffer.deviceEvents, 5), row.after);
        expectFramedAlike(buffer);
    }
}

// insertEventAt takes the byte offset, the flag, then the host key and then the device key: 'C'
// goes into the host stream and 0x06 into the device stream.
TEST(MacroEvent, InsertionKeepsBothStreamsInStep) {
    MacroEditBuffer buffer;
    fillEditBuffer(buffer, streamOf({0x01, 0x04, 0x7F, 0x05, 0x01, 0xF4}),
                   streamOf({0x01, 'A', 0x7F, 'B', 0x01, 0xF4}));
    ASSERT_TRUE(insertEventAt(buffer, 0, kPressFlag, 'C', 0x06));   // at the start
    // After the first insert the long event has moved from 2 to 4, and the new release goes in
    // front of it.
    ASSERT_TRUE(insertEventAt(buffer, 4, kReleaseFlag, 'C', 0x06)); // before the long event
    // 10 is the end offset here (2 + 2 + 2 + 4), so the press is appended.
    ASSERT_TRUE(insertEventAt(buffer, 10, kPressFlag, 0xF0, 0xF0)); // at the end
    EXPECT_EQ(head(buffer.deviceEvents, 13),
              (std::vector<int>{0x01, 0x06, 0x01, 0x04, 0x81, 0x06, 0x7F, 0x05, 0x01, 0xF4, 0x01, 0xF0, 0}));
    EXPECT_EQ(head(buffer.hostEvents, 13),
              (std::vector<int>{0x01, 'C', 0x01, 'A', 0x81, 'C', 0x7F, 'B', 0x01, 0xF4, 0x01, 0xF0, 0}));
    EXPECT_EQ(buffer.usedBytes, 12);
    expectFramedAlike(buffer);
}

// The checks below take 190 bytes as the full size of a stream.
TEST(MacroEvent, FullAndNearlyFullStreams) {
    // 94 short events use 188 bytes: one more fits, the stream is then full and refuses anything
    // that would grow it, leaving both streams untouched.
    MacroEditBuffer nearlyFull = shortEvents(94);
    ASSERT_EQ(nearlyFull.usedBytes, 188);
    MacroEditBuffer grown = nearlyFull;
    // Offset 100 is event 50. At 300 ms it grows to the four-byte long form and takes the stream
    // from 188 to 190 bytes. The last event, key 4 + 93 % 26 = 19, then ends at byte 189.
    ASSERT_TRUE(setEventDelay(grown, 100, 300));
    EXPECT_EQ(grown.usedBytes, 190);
    EXPECT_EQ(grown.deviceEvents[189], 4 + 93 % 26) << "the last event moved to the end intact";
    expectFramedAlike(grown);

    ASSERT_TRUE(insertEventAt(nearlyFull, 40, kPressFlag, 'Z', 29));
    EXPECT_EQ(nearlyFull.usedBytes, 190);
    expectFramedAlike(nearlyFull);

    const MacroEditBuffer full = nearlyFull;
    MacroEditBuffer attempt = full;
    EXPECT_FALSE(insertEventAt(attempt, 0, kPressFlag, 'Z', 29));
    EXPECT_FALSE(insertEventAt(attempt, 190, kReleaseFlag, 'Z', 29));
    // 127 ms would need the long form, which grows the event by two bytes, so a full stream
    // refuses it.
    EXPECT_FALSE(setEventDelay(attempt, 20, 127));
    EXPECT_EQ(attempt, full);
    // Changes that do not grow the stream still work when it is full.
    ASSERT_TRUE(setEventDelay(attempt, 20, 126));
    deleteEventAt(attempt, 0, false);
    EXPECT_EQ(attempt.usedBytes, 188);
    expectFramedAlike(attempt);

    // A full stream ending in a long event.
    MacroEditBuffer longEnd = shortEvents(93);
    // 93 events take 186 bytes. The last event, at 184, becomes a 1000 ms long event (186 to 188),
    // and the insert brings the stream to 190.
    ASSERT_TRUE(setEventDelay(longEnd, 184, 1000));
    ASSERT_TRUE(insertEventAt(longEnd, 2, kPressFlag, 'Z', 29));
    EXPECT_EQ(longEnd.usedBytes, 190);
    // The stream's last byte is the low byte of 1000 = 0x03E8.
    EXPECT_EQ(head(longEnd.deviceEvents, 190).back(), 0xE8);
    EXPECT_FALSE(insertEventAt(longEnd, 0, kPressFlag, 'Z', 29));
    expectFramedAlike(longEnd);
}

TEST(MacroEvent, StoredStreamsAreFramedAlikeWhenLoaded) {
    struct Row {
        const char *name;
        MacroStream device;
        MacroStream host;
        int end;
        MacroStream expectedHost;
    };
    MacroStream cutLong = shortEvents(94).deviceEvents;
    // At 188 this flag asks for a four-byte event, but only two bytes are left in the stream.
    cutLong[188] = 0x7F; // a long event that would run past the end of the stream
    MacroStream cutLongExpected = cutLong;
    cutLongExpected[188] = cutLongExpected[189] = 0;
    // A zero key byte in either stream ends both, and so do two zero bytes. Host flag and delay
    // bytes are taken from the device stream while the host keys are kept. A long event that would
    // run past the end is cut off and zeroed.
    const Row rows[] = {
        {"device stream ends early at a key without a code", streamOf({0x01, 0x04, 0x01, 0x00, 0x01, 0x05}),
         streamOf({0x01, 'A', 0x01, 0xE9, 0x01, 'B'}), 2, streamOf({0x01, 'A'})},
        {"host stream ends early", streamOf({0x01, 0x04, 0x01, 0x05, 0x01, 0x06}),
         streamOf({0x01, 'A', 0x01, 0x00, 0x01, 'C'}), 2, streamOf({0x01, 'A'})},
        {"junk after the end", streamOf({0x01, 0x04, 0x00, 0x00, 0x33}), streamOf({0x01, 'A', 0x00, 0x00, 0x33, 0x44}),
         2, streamOf({0x01, 'A'})},
        {"host flags differ", streamOf({0x01, 0x04, 0x7F, 0x05, 0x01, 0xF4}),
         streamOf({0x01, 'A', 0x02, 'B', 0x09, 0x09}), 6, streamOf({0x01, 'A', 0x7F, 'B', 0x01, 0xF4})},
        {"long event cut by the end of the stream", cutLong, cutLong, 188, cutLongExpected},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        MacroEditBuffer buffer;
        fillEditBuffer(buffer, row.device, row.host);
        EXPECT_EQ(buffer.usedBytes, row.end);
        EXPECT_EQ(buffer.hostEvents, row.expectedHost);
        expectFramedAlike(buffer);
    }
}
