// One client's session without sockets: version negotiation, replies, merged updates, skipped
// and malformed packets, and the writer's mailbox between the sessions and the keyboard.

#include "OpenRgbTestSupport.h"

#include "model/KeyTable.h"
#include "support/PollUntil.h"

#include <thread>

using namespace quenlar;
using namespace quenlar::openrgb;
using namespace quenlar::openrgb::testing;

namespace {

// Turns a PacketId into the number it has on the wire.
constexpr uint32_t kId(PacketId id) {
    return static_cast<uint32_t>(id);
}

// Members are built in declaration order: the host needs the controller, and the session needs
// both.
struct SessionRig {
    KeyboardController controller{4};
    RecordingHost host{controller};
    ServerSession session{controller, host, "test"};

    // Feeds the bytes to the session and splits whatever it wrote back into (id, body) packets.
    std::vector<std::pair<uint32_t, std::vector<uint8_t>>> feed(const std::vector<uint8_t> &bytes) {
        session.feed(bytes);
        return repliesIn(session.takeOutput());
    }
    KeyboardState shown() {
        std::optional<int> chosen;
        // The image the mailbox holds now, with every change so far applied.
        return host.mailbox.shown(chosen);
    }
};

// Concatenates packets so that several arrive in one feed call.
std::vector<uint8_t> joined(std::initializer_list<std::vector<uint8_t>> packets) {
    std::vector<uint8_t> all;
    for (const auto &p : packets)
        all.insert(all.end(), p.begin(), p.end());
    return all;
}

TEST(OpenRgbSession, ProtocolVersionIsTheLowerOfBoth) {
    // The session answers with the lower of the client's version and 4: a client at 2 gets 2, and
    // a client at 1000 gets 4.
    for (uint32_t client : {0u, 1u, 2u, 3u, 4u, 5u, 6u, 1000u}) {
        SessionRig rig;
        const auto replies = rig.feed(clientPacket(kId(PacketId::RequestProtocolVersion), u32Body(client)));
        ASSERT_EQ(replies.size(), 1u);
        EXPECT_EQ(replies[0].first, kId(PacketId::RequestProtocolVersion));
        EXPECT_EQ(replies[0].second, u32Body(std::min(client, 4u))) << "client " << client;
        EXPECT_EQ(rig.session.protocolVersion(), std::min(client, 4u));
    }
}

TEST(OpenRgbSession, AnswersCountDataAndProfilesEvenWhenBytesComeOneByOne) {
    SessionRig rig;
    // Five packets but four replies, because setting the client name is not answered.
    const auto bytes = joined({clientPacket(kId(PacketId::RequestProtocolVersion), u32Body(3)),
                               clientPacket(kId(PacketId::SetClientName), {'n', 'o', 'd', 'e', 0}),
                               clientPacket(kId(PacketId::RequestControllerCount), {}),
                               clientPacket(kId(PacketId::RequestControllerData), u32Body(3)),
                               clientPacket(kId(PacketId::RequestProfileList), {})});
    std::vector<uint8_t> output;
    // Feeding one byte at a time makes the session keep partial headers and bodies between calls.
    for (uint8_t byte : bytes) {
        rig.session.feed(std::vector<uint8_t>{byte});
        const auto out = rig.session.takeOutput();
        output.insert(output.end(), out.begin(), out.end());
    }
    ASSERT_FALSE(rig.session.ended()) << rig.session.endReason();
    EXPECT_EQ(rig.session.clientName(), "node");
    const auto replies = repliesIn(output);
    ASSERT_EQ(replies.size(), 4u);
    // Reply 1 is the controller count: one keyboard.
    EXPECT_EQ(replies[1].second, u32Body(1));
    const DecodedController c = decodeController(replies[2].second, 3);
    EXPECT_TRUE(c.consumedExactly);
    EXPECT_EQ(c.name, "Quenlar Keyboard");
    // The profile list is a size word covering the whole body, a u16 count, and then the names.
    BodyReader profiles(replies[3].second);
    EXPECT_EQ(profiles.u32(), replies[3].second.size());
    ASSERT_EQ(profiles.u16(), 2);
    EXPECT_EQ(profiles.string(), "Profile_1");
    EXPECT_EQ(profiles.string(), "Work");
}

TEST(OpenRgbSession, UpdatesThatComeTogetherAreOneChangeLatestColourWinning) {
    SessionRig rig;
    const std::size_t leds = ledLayout().keys.size();
    const std::vector<Rgb> red(leds, Rgb{0xFF, 0, 0});
    // A full red frame, then zone 0's first two LEDs, then LED 1 alone. Fed together, they become
    // one change in which later packets win for each LED: LED 0 becomes 0,0,1, LED 1 becomes
    // 9,9,9, and LED 2 stays red.
    rig.feed(joined({clientPacket(kId(PacketId::UpdateLeds), ledsBody(red)),
                     clientPacket(kId(PacketId::UpdateZoneLeds), ledsBody({{0, 0, 1}, {0, 0, 2}}, 0)),
                     clientPacket(kId(PacketId::UpdateSingleLed), singleLedBody(1, {9, 9, 9}))}));
    ASSERT_EQ(rig.host.changes.size(), 1u) << "three updates fed together are one frame";
    const LightingChange &change = rig.host.changes[0];
    EXPECT_EQ(change.leds.size(), leds) << "each LED once";
    EXPECT_FALSE(change.mode);
    const KeyboardController &controller = rig.controller;
    KeyboardState shown = rig.shown();
    // Setting effect 55 on this copy makes colours() read the direct layer, whatever effect is
    // shown.
    shown.lightEffect = 55;
    const auto colours = controller.colours(shown);
    EXPECT_EQ(colours[0], (Rgb{0, 0, 1}));
    EXPECT_EQ(colours[1], (Rgb{9, 9, 9}));
    EXPECT_EQ(colours[2], (Rgb{0xFF, 0, 0}));
    // Only the direct layer changed: the user's other layers and the lighting stay.
    const KeyboardState start = factoryKeyboardState();
    for (int layer = 0; layer < 4; ++layer)
        EXPECT_TRUE(std::ranges::equal(rig.shown().customLayer(layer), start.customLayer(layer)));
    EXPECT_EQ(rig.shown().lightEffect, start.lightEffect);

    // A second batch is a second change; the mailbox merges it with the first for the writer.
    rig.feed(clientPacket(kId(PacketId::UpdateSingleLed), singleLedBody(2, {1, 1, 1})));
    EXPECT_EQ(rig.host.changes.size(), 2u);
    // next() hands out one job whose image holds both changes, so LED 2's colour is the second
    // batch's 1,1,1.
    auto job = rig.host.mailbox.next();
    ASSERT_TRUE(job);
    EXPECT_EQ(controller.colours([&] {
        KeyboardState s = job->image;
        s.lightEffect = 55;
        return s;
    }())[2],
              (Rgb{1, 1, 1}));
    // jobs() counts the jobs taken: one, although two changes came.
    EXPECT_EQ(rig.host.mailbox.jobs(), 1u);
}

TEST(OpenRgbSession, ModesCustomModeAndSaveReachTheImage) {
    SessionRig rig;
    // Version 4 is agreed first, so modeBody below and the session use the same mode layout.
    rig.feed(clientPacket(kId(PacketId::RequestProtocolVersion), u32Body(4)));
    ModeData breathing = rig.controller.mode(2, rig.shown());
    ASSERT_EQ(breathing.name, "Breathing");
    breathing.speed = 8;
    breathing.brightness = 10;
    // UpdateMode applies the mode to the shown image without a save.
    rig.feed(clientPacket(kId(PacketId::UpdateMode), modeBody(2, breathing, 4)));
    EXPECT_EQ(rig.shown().lightEffect, 2);
    EXPECT_EQ(rig.shown().lightSpeed, 8);
    EXPECT_EQ(rig.shown().lightBrightness, 10);
    EXPECT_FALSE(rig.host.changes.back().save);

    // SetCustomMode switches to Direct, that is effect 55, and the controller data then reports
    // Direct as the active mode.
    rig.feed(clientPacket(kId(PacketId::SetCustomMode), {}));
    EXPECT_EQ(rig.shown().lightEffect, 55) << "Direct shows the direct layer, DIY5";
    const auto replies = rig.feed(clientPacket(kId(PacketId::RequestControllerData), u32Body(4)));
    EXPECT_EQ(decodeController(replies.at(0).second, 4).activeMode, KeyboardController::kDirectMode);

    // SaveMode applies the mode just as UpdateMode does and marks the change as a save.
    rig.feed(clientPacket(kId(PacketId::SaveMode), modeBody(2, breathing, 4)));
    EXPECT_TRUE(rig.host.changes.back().save);
    EXPECT_EQ(rig.shown().lightEffect, 2);
}

TEST(OpenRgbSession, ProfileRequestsNameTheirProfile) {
    SessionRig rig;
    // "Old" without a NUL still names a profile. A body of a lone NUL makes no request and does
    // not end the session.
    rig.feed(joined({clientPacket(kId(PacketId::RequestSaveProfile), {'W', 'o', 'r', 'k', 0}),
                     clientPacket(kId(PacketId::RequestLoadProfile), {'W', 'o', 'r', 'k', 0}),
                     clientPacket(kId(PacketId::RequestDeleteProfile), {'O', 'l', 'd'}),
                     clientPacket(kId(PacketId::RequestDeleteProfile), {0})}));
    EXPECT_EQ(rig.host.requests, (std::vector<std::string>{"save Work", "load Work", "delete Old"}));
    EXPECT_FALSE(rig.session.ended());
}

TEST(OpenRgbSession, UnknownPacketsAndOtherControllersAreSkippedByLength) {
    SessionRig rig;
    // The unknown ids 9999 and 1003 are skipped using the header's size, with their bodies unread.
    // The update addressed to device 1 is skipped too, since the count reply below shows a single
    // controller.
    const std::vector<uint8_t> future(300, 0xEE); // a body that would not parse as anything known
    const auto replies = rig.feed(joined({clientPacket(9999, future), clientPacket(1003, future),
                                          clientPacket(kId(PacketId::UpdateSingleLed), singleLedBody(0, {1, 2, 3}), 1),
                                          clientPacket(kId(PacketId::RequestControllerCount), {})}));
    EXPECT_FALSE(rig.session.ended()) << rig.session.endReason();
    ASSERT_EQ(replies.size(), 1u);
    // Only the count request is answered, with 1.
    EXPECT_EQ(replies[0].second, u32Body(1));
    EXPECT_TRUE(rig.host.changes.empty()) << "the update named controller 1";
}

// Each malformed packet ends the session after what came before it, and nothing of it is used.
TEST(OpenRgbSession, AMalformedPacketEndsTheSessionAndWritesNothingOfIt) {
    const uint32_t ledsId = kId(PacketId::UpdateLeds);
    auto shortCount = ledsBody({{1, 1, 1}, {2, 2, 2}});
    // Byte 4 is the low byte of the u16 colour count that follows the size word.
    shortCount[4] = 200; // 200 colours announced, two there
    auto oversized = clientPacket(ledsId, {});
    // Byte 14 of the header makes the size 0x11 << 16 = 1,114,112 bytes, past 1 MiB (1,048,576).
    oversized[14] = 0x11; // a body of more than 1 MiB announced
    ModeData mode;
    mode.name = "Static";
    auto truncatedMode = modeBody(1, mode, 0);
    // Leaves the body three bytes short of what the version 0 mode layout needs.
    truncatedMode.resize(truncatedMode.size() - 3);
    auto badMagic = clientPacket(ledsId, ledsBody({{5, 5, 5}}));
    badMagic[0] = 'X';
    struct Row {
        const char *what;
        std::vector<uint8_t> packet;
    };
    const std::vector<Row> rows = {
        {"bad magic", badMagic},
        {"body over 1 MiB", oversized},
        {"colour count past the body", clientPacket(ledsId, shortCount)},
        {"single LED without its colour", clientPacket(kId(PacketId::UpdateSingleLed), {1, 0, 0, 0})},
        {"mode cut short", clientPacket(kId(PacketId::UpdateMode), truncatedMode)},
        {"protocol version of two bytes", clientPacket(kId(PacketId::RequestProtocolVersion), {4, 0})},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.what);
        SessionRig rig;
        // LED 3 before the bad packet and LED 4 after it show what counted and what was dropped.
        const auto before = clientPacket(kId(PacketId::UpdateSingleLed), singleLedBody(3, {7, 7, 7}));
        const auto after = clientPacket(kId(PacketId::UpdateSingleLed), singleLedBody(4, {8, 8, 8}));
        rig.feed(joined({before, row.packet, after}));
        // The session ends, gives a reason, and logs exactly one line about closing the
        // connection.
        EXPECT_TRUE(rig.session.ended());
        EXPECT_FALSE(rig.session.endReason().empty());
        ASSERT_EQ(rig.host.logged.size(), 1u);
        EXPECT_NE(rig.host.logged[0].find("connection closed"), std::string::npos) << rig.host.logged[0];
        ASSERT_EQ(rig.host.changes.size(), 1u) << "the update before the bad packet still counts";
        ASSERT_EQ(rig.host.changes[0].leds.size(), 1u) << "nothing of the bad packet or after it";
        EXPECT_EQ(rig.host.changes[0].leds[0].first, 3);
        // Once the session has ended, even a count request gets no reply.
        rig.feed(clientPacket(kId(PacketId::RequestControllerCount), {}));
        EXPECT_TRUE(rig.session.takeOutput().empty()) << "an ended session answers nothing";
    }
}

TEST(OpenRgbMailbox, TheWriterTakesTheNewestImageOneJobAtATime) {
    const KeyboardController controller(4);
    LightingMailbox mailbox(controller, factoryKeyboardState());
    // written and lastRed are updated on the writer thread, hence the atomic and the mutex.
    std::atomic<int> written{0};
    std::vector<uint8_t> lastRed;
    std::mutex lastMutex;
    std::atomic<bool> holdFirst{true};
    // The writer thread takes jobs until next() gives none, after stop() below. holdFirst keeps
    // the first job unfinished while the 50 frames arrive.
    std::thread writer([&] {
        while (auto job = mailbox.next()) {
            while (holdFirst) // the first write is in flight while the frames below arrive
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            KeyboardState image = job->image;
            // Effect 55 on the copy makes colours() read the direct layer, where LED 0's red is
            // the frame number.
            image.lightEffect = 55;
            std::lock_guard lock(lastMutex);
            lastRed.push_back(controller.colours(image)[0].red);
            ++written;
        }
    });
    // 50 frames, each setting only LED 0, with red equal to the frame number.
    for (uint8_t frame = 1; frame <= 50; ++frame) {
        LightingChange change;
        change.leds = {{0, Rgb{frame, 0, 0}}};
        mailbox.change(change);
    }
    // Waits until the writer has taken a first job, so the frames still pending must be merged
    // rather than written one by one.
    ASSERT_EQ(quenlar::testing::pollUntil([&] { return mailbox.jobs() >= 1; }, std::chrono::seconds(5),
                                          "the writer to take the first frame"),
              "");
    holdFirst = false;
    ASSERT_EQ(
        quenlar::testing::pollUntil([&] { return mailbox.idle(); }, std::chrono::seconds(5), "the writer to finish"),
        "");
    // stop ends the writer's loop so that join returns.
    mailbox.stop();
    writer.join();
    // All 50 changes are counted, but at most two writes happen: the first job, and one merging
    // the rest, whose LED 0 red is 50.
    EXPECT_EQ(mailbox.changes(), 50u);
    EXPECT_LE(written.load(), 2) << "frames that came during a write are merged into one";
    ASSERT_FALSE(lastRed.empty());
    EXPECT_EQ(lastRed.back(), 50) << "the latest frame wins";
}

} // namespace
