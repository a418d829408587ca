// Packing the macro library into the keyboard's 32 macro slots.
#include "MacroTestSupport.h"

#include "macro/MacroSlots.h"

using namespace quenlar;
using namespace quenlar::test;

// Three named macros fill records 0 to 2, record 3 stays free, and a named record 4 follows it;
// only the first three should reach the keyboard.
TEST(MacroSlots, NamedMacrosArePackedAndOtherSlotsKeepTheirBytes) {
    auto table = std::make_unique<MacroTable>();
    for (int i = 0; i < 3; ++i) {
        // Each loop count is 1, 257 or 513, which all share the low byte 1 that the expectation
        // below checks at slot byte 1.
        setMacroName((*table)[i], makeNewMacroName(*table));
        (*table)[i].loopCount = static_cast<uint16_t>(0x0100 * i + 1);
        (*table)[i].deviceEvents = streamOf({0x01, 4 + i, 0x81, 4 + i});
        (*table)[i].hostEvents = streamOf({0x01, 'A' + i, 0x81, 'A' + i});
    }
    // A named record after a free one is not a macro and is not packed.
    setMacroName((*table)[4], u"stray");
    (*table)[4].deviceEvents = streamOf({0x01, 0x09});

    KeyboardState state;
    // Filling every slot with 0xCC first shows which slots the packing wrote and which it left
    // alone.
    state.macroSlots.fill(0xCC);
    packMacroSlots(*table, state);
    for (int m = 0; m < 3; ++m) {
        SCOPED_TRACE(m);
        const auto slot = state.macroSlot(m);
        // Slot bytes: m, then 1, then the four device-event bytes, then a zero; the host stream's
        // bytes do not appear.
        EXPECT_EQ(std::vector<int>(slot.begin(), slot.begin() + 7),
                  (std::vector<int>{m, 1, 0x01, 4 + m, 0x81, 4 + m, 0}));
        // Byte 6 onward is zero, so the 0xCC filler after the events is cleared.
        EXPECT_TRUE(std::all_of(slot.begin() + 6, slot.end(), [](uint8_t b) { return b == 0; }));
    }
    // Slots 3 to 31 keep the filler: the free record 3 ends the packing, so record 4 is not
    // packed.
    for (int m = 3; m < 32; ++m) {
        const auto slot = state.macroSlot(m);
        EXPECT_TRUE(std::all_of(slot.begin(), slot.end(), [](uint8_t b) { return b == 0xCC; })) << m;
    }
}

TEST(MacroSlots, AtMostThirtyTwoMacrosReachTheKeyboard) {
    auto table = std::make_unique<MacroTable>();
    // Forty named records, eight more than there are slots.
    for (int i = 0; i < 40; ++i) {
        setMacroName((*table)[i], u"m");
        (*table)[i].loopCount = 2;
    }
    KeyboardState state;
    const KeyboardState before = state;
    packMacroSlots(*table, state);
    // The 32nd slot still gets a macro's loop count, and the byte comparisons below show the eight
    // extra macros wrote nowhere outside the slots.
    EXPECT_EQ(state.macroSlot(31)[1], 2);
    // Nothing outside the 32 slots is touched.
    EXPECT_EQ(state.customLayers, before.customLayers);
    EXPECT_EQ(state.spareByte, before.spareByte);
    EXPECT_EQ(state.keyMatrix, before.keyMatrix);
}

TEST(MacroSlots, KeyBoundToAMacro) {
    // The macro number passed in comes back as the third field.
    EXPECT_EQ(macroKeyAction(7), (KeyAction{4, 1, 7, 0}));
}
