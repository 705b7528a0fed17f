// The list classes, the timers on a hand-moved clock, and the glyph button:
// fade levels step by step, blinking, hidden fades, clicks and glyph drawing.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>
#include <vector>

#include "component_rig.h"
#include "lumbra/components/quick_button.h"
#include "lumbra/components/quick_list.h"
#include "lumbra/components/quick_timer.h"
#include "platform/headless_popup_menu.h"

namespace {

using namespace lumbra;
using component_rig::ComponentRig;

// ---- lists ----

TEST(QuickList, CapacityGrowsBySixteenThenByAQuarter) {
    // Growth adds 16 up to 64 and a quarter of the current capacity above that, rounded down: 80 +
    // 20 = 100, 100 + 25 = 125, 125 + 31 = 156, 156 + 39 = 195, 195 + 48 = 243. At 64 both rules
    // give 80. Capacity is recorded only when it changes, so the vector holds one entry for each
    // growth.
    TQuickList list;
    std::vector<int32_t> capacities;
    int dummy[200];
    for (int i = 0; i < 200; ++i) {
        list.Add(&dummy[i]);
        if (capacities.empty() || capacities.back() != list.Capacity()) capacities.push_back(list.Capacity());
    }
    EXPECT_EQ(capacities, (std::vector<int32_t>{16, 32, 48, 64, 80, 100, 125, 156, 195, 243}));
    EXPECT_EQ(list.IndexOf(&dummy[150]), 150);
    // Deleting the first entry moves the others down one place. So &dummy[5] now sits at index 4,
    // and Remove returns the index it found. Two entries gone from 200 leave 198.
    list.Delete(0);
    EXPECT_EQ(list.Items(0), &dummy[1]);
    EXPECT_EQ(list.Remove(&dummy[5]), 4);
    EXPECT_EQ(list.Count(), 198);
}

// Both removal strategies run through the same steps. With keepOrder the later buffers shift down
// (b, c). Without it the last buffer moves into the gap (c, b), which saves the shifting but loses
// the order. Code that remembers indices across a Delete has to know which mode it is in.
TEST(BufList, DeletedBuffersAreKeptForReuse) {
    for (bool keepOrder : {true, false}) {
        TBufList list(8, keepOrder);
        void* a = list.Next();
        void* b = list.Next();
        void* c = list.Next();
        list.Delete(0);
        EXPECT_EQ(list.Count(), 2);
        if (keepOrder) {
            EXPECT_EQ(list.Items(0), b);
            EXPECT_EQ(list.Items(1), c);
        } else {
            EXPECT_EQ(list.Items(0), c);
            EXPECT_EQ(list.Items(1), b);
        }
        EXPECT_EQ(list.Next(), a) << keepOrder;  // the deleted buffer comes back
    }
}

// The count of 20 goes past the initial capacity of 16, so SetCount has to grow the list as well
// as allocate the buffers. The count is lowered before the capacity, so that no entry in use lies
// beyond the new capacity of 2. Going back to 3 must grow the list again and supply a buffer for
// the new slot.
TEST(BufList, SettingTheCountAllocatesAndShrinkingFrees) {
    TBufList list(16, true);
    list.SetCount(20);
    EXPECT_EQ(list.Count(), 20);
    for (int i = 0; i < 20; ++i) EXPECT_NE(list.Items(i), nullptr);
    list.SetCount(2);
    list.SetCapacity(2);
    EXPECT_EQ(list.Capacity(), 2);
    list.SetCount(3);
    EXPECT_NE(list.Items(2), nullptr);
}

// ---- timers ----

class Timers : public ComponentRig {};

// The interval stays at its default, which puts two ticks into 250 ms. Moving the clock only
// counts ticks as pending; the handler runs inside drain(), once for each counted tick.
TEST_F(Timers, TicksRunOnlyWhenDrained) {
    TQuickTimer timer;
    int ran = 0;
    timer.OnTimer = [&] { ++ran; };
    timer.SetEnabled(true);
    ticks.advance(250);
    EXPECT_EQ(ran, 0);  // counted, not run
    EXPECT_EQ(ticks.pending(), 2u);
    ticks.drain();
    EXPECT_EQ(ran, 2);
}

// At 25 ms, 200 ms hold eight periods, yet only one tick waits. With NoOverflow set, a period that
// ends while a tick is still pending adds none, so a slow drain is not followed by a burst of
// calls.
TEST_F(Timers, NoOverflowQueuesOneTickAtATime) {
    TQuickTimer timer;
    int ran = 0;
    timer.OnTimer = [&] { ++ran; };
    timer.NoOverflow = true;
    timer.SetInterval(25);
    timer.SetEnabled(true);
    ticks.advance(200);
    EXPECT_EQ(ticks.pending(), 1u);
    ticks.drain();
    EXPECT_EQ(ran, 1);
}

// Both timers have one tick waiting when a is stopped. Disabling a discards its own tick and
// leaves that of b in place, so a handler is not called after its timer was switched off.
TEST_F(Timers, StoppingDropsWaitingTicksAndIntervalChangesRestart) {
    TQuickTimer a, b;
    int ranA = 0, ranB = 0;
    a.OnTimer = [&] { ++ranA; };
    b.OnTimer = [&] { ++ranB; };
    a.SetEnabled(true);
    b.SetEnabled(true);
    ticks.advance(100);
    a.SetEnabled(false);
    ticks.drain();
    EXPECT_EQ(ranA, 0);
    EXPECT_EQ(ranB, 1);
    // Counting from the change, the new periods end at 40 and 80 ms, and the next would end at
    // 120. The 99 ms therefore add two ticks to the one already run, which makes 3.
    b.SetInterval(40);  // restarts from now
    ticks.advance(99);
    ticks.drain();
    EXPECT_EQ(ranB, 3);
}

// This test uses a real thread instead of the hand-moved clock. The callback writes ran and ranOn
// without a lock, which works only because it is called from drain() on this thread and not from
// the timer's own thread.
TEST(TimerThread, QueuesTicksThatRunOnlyOnTheDrainingThread) {
    controls::TimerTicks ticks(true);
    std::thread::id ranOn;
    int ran = 0;
    // Ticks must be allowed to pile up here, since the wait below looks for two pending ones.
    const auto id = ticks.start(5, false, [&] {
        ++ran;
        ranOn = std::this_thread::get_id();
    });
    // Waits for the thread, without asserting how fast it is.
    for (int i = 0; i < 5000 && ticks.pending() < 2; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    ASSERT_GE(ticks.pending(), 2u);
    EXPECT_EQ(ran, 0);  // counted by the thread, not run there
    // The thread keeps counting between the check above and this call, so drain() may run more
    // than two ticks. An exact number would make the test depend on scheduling.
    EXPECT_GE(ticks.drain(), 2);
    EXPECT_EQ(ranOn, std::this_thread::get_id());
    // More ticks may have been counted since the drain. Stopping the timer discards them too,
    // which is why pending() can be expected to be exactly 0.
    ticks.stop(id);
    EXPECT_EQ(ticks.pending(), 0u);
}

// A subscription is a plain function pointer together with an object pointer. These static
// functions get the log as that object, and the number they append shows which was called and in
// what order.
struct Calls {
    static void first(void* log) { static_cast<std::vector<int>*>(log)->push_back(1); }
    static void second(void* log) { static_cast<std::vector<int>*>(log)->push_back(2); }
};

// Subscribe returns true only for the subscription that starts the timer. False therefore covers
// two different results: the pair was there already and nothing changed, or it was added to a
// timer that was already running. Only Subscriptions() tells them apart.
TEST_F(Timers, SharedTimerSubscriptions) {
    TQuickSharedTimer shared;
    std::vector<int> log;
    EXPECT_TRUE(shared.Subscribe(&Calls::first, &log));
    EXPECT_TRUE(shared.Enabled());
    EXPECT_FALSE(shared.Subscribe(&Calls::first, &log));  // the same pair again
    EXPECT_EQ(shared.Subscriptions(), 1);
    EXPECT_FALSE(shared.Subscribe(&Calls::second, &log));  // added, but not the first
    EXPECT_EQ(shared.Subscriptions(), 2);
    ticks.advance(100);
    ticks.drain();
    EXPECT_EQ(log, (std::vector<int>{2, 1}));  // last added first
    // One pair is still left after this, so the timer keeps running. UnsubscribeObject then
    // removes what remains for the log whatever its function, and the timer switches off once the
    // list is empty.
    shared.Unsubscribe(&Calls::first, &log);
    EXPECT_TRUE(shared.Enabled());
    shared.UnsubscribeObject(&log);
    EXPECT_FALSE(shared.Enabled());
    EXPECT_EQ(shared.Subscriptions(), 0);
}

// ---- glyph offsets ----

TEST(QuickButton, GlyphOffsets) {
    // Expected positions in the glyph strip, counted from the normal glyph at 0.
    struct Case {
        TTransBtnOptions options;
        int32_t down, disabled, over;
    };
    // Glyphs that are present follow the normal one in the order down, disabled, over, without
    // gaps. A missing disabled or over glyph falls back to 0. A missing down glyph falls back to
    // the over glyph if there is one: with disabled and over, the strip is normal 0, disabled 1,
    // over 2, and down also uses 2.
    const Case cases[] = {
        {0, 0, 0, 0},
        {btnOptions({tbHasDownGlyph}), 1, 0, 0},
        {btnOptions({tbHasDisabledGlyph}), 0, 1, 0},
        {btnOptions({tbHasOnOverGlyph}), 1, 0, 1},
        {btnOptions({tbHasDownGlyph, tbHasOnOverGlyph}), 1, 0, 2},
        {btnOptions({tbHasDownGlyph, tbHasDisabledGlyph, tbHasOnOverGlyph}), 1, 2, 3},
        {btnOptions({tbHasDisabledGlyph, tbHasOnOverGlyph}), 2, 1, 2},
    };
    for (const Case& c : cases) {
        TQuickBtn b;
        b.SetOptions(c.options);
        EXPECT_EQ(b.DownOffset(), c.down) << c.options;
        EXPECT_EQ(b.DisabledOffset(), c.disabled) << c.options;
        EXPECT_EQ(b.OverOffset(), c.over) << c.options;
    }
}

// Other tests lean on these defaults: StayDown makes a plain button toggle, Max of 1 limits it to
// two states, and tbAutoSize fits the bounds to the glyph. An attack of 85 goes up in four steps:
// 85, 170, 255, then 256 as the upper limit.
TEST(QuickButton, NewButtonDefaults) {
    TQuickBtn b;
    EXPECT_EQ(b.width(), 32);
    EXPECT_EQ(b.height(), 32);
    EXPECT_EQ(b.Max(), 1);
    EXPECT_EQ(b.DefaultValue, 0);
    EXPECT_TRUE(b.StayDown);
    EXPECT_EQ(b.FXAttack(), 85);
    EXPECT_EQ(b.FXRelease(), 64);
    EXPECT_EQ(b.Options(), btnOptions({tbHasDownGlyph, tbTrashGlyph, tbAutoSize}));
    b.SetDown(true);
    EXPECT_EQ(b.Value(), 1);
    b.Reset();
    EXPECT_FALSE(b.Down());
}

// ---- fades ----

// A two-glyph strip, up glyph filled with `up`, down glyph with `downColour`.
TDIBmp twoGlyphs(int w, int h, uint32_t up, uint32_t downColour) {
    // The two glyphs lie side by side, and the right edge of a Rect is exclusive, so the second
    // starts at column w. SetILCount(2) divides the strip into two images; the glyph width is then
    // w and not 2 * w.
    TDIBmp strip;
    strip.SetSize(2 * w, h, 24);
    PixelView canvas = strip.Canvas();
    canvas.sub(Rect{0, 0, w, h}).fill(up);
    canvas.sub(Rect{w, 0, 2 * w, h}).fill(downColour);
    strip.SetILCount(2);
    return strip;
}

class Fades : public ComponentRig {
protected:
    // The level after each 50 ms step, for n steps.
    std::vector<int32_t> steps(const TCustomQuickBtn& b, int n) {
        // Each level is read after the wait, so the list starts with the result of the next step.
        // The level at the moment of the call is not in it, and the tests check that one
        // separately.
        std::vector<int32_t> levels;
        for (int i = 0; i < n; ++i) {
            wait(TCustomQuickBtn::kFadeInterval);
            levels.push_back(b.FadeLevel());
        }
        return levels;
    }
};

TEST_F(Fades, OverButtonPulsesWhileTheMouseStaysAndFallsAfterLeaving) {
    controls::Form& f = openForm(274, 82);
    TQuickBtn show;
    show.setParent(&f);
    show.setBounds(201, 9, 63, 63);
    show.SetFXType(FX_Blend);
    show.FXWhen = FX_OnOver;
    show.SetFXAttack(208);
    show.SetFXRelease(32);
    show.FXBlink = FX_BlinkOnOver;
    show.SetGlyph(twoGlyphs(63, 63, 0x000000, 0xFFFFFF));
    show.StayDown = false;

    // The attack adds 208 and is capped: 208 + 208 lands on 256. From there the release takes 32
    // off at each step and reaches 0 after eight. As the mouse is still over the button,
    // FX_BlinkOnOver then starts the next rise with 208.
    moveTo(230, 40);  // enter: one step at once
    EXPECT_TRUE(show.Hovered());
    EXPECT_EQ(show.FadeLevel(), 208);
    EXPECT_EQ(steps(show, 12), (std::vector<int32_t>{256, 224, 192, 160, 128, 96, 64, 32, 0, 208, 256, 224}));
    moveTo(10, 10);  // leave: falls by 32 from where it is
    EXPECT_EQ(show.FadeLevel(), 192);
    // The sixth step reaches 0 and the seventh stays there. With the mouse gone no new pulse
    // begins, and the button is no longer fading.
    EXPECT_EQ(steps(show, 7), (std::vector<int32_t>{160, 128, 96, 64, 32, 0, 0}));
    EXPECT_FALSE(show.Fading());
}

TEST_F(Fades, HiddenAnimationFadesTheLogoUpOverThirtyTwoSteps) {
    TQuickBtn logo;  // not on a shown form yet, as while the editor is made
    // Disabling comes before SetDown(true) because it releases a button that is down. It keeps the
    // mouse out but does not stop SetDown calls from code.
    logo.setEnabled(false);
    // tbHiddenAnim lets the fade run step by step although the button has no parent. Without it
    // the level would jump straight to its end, as the next test shows.
    logo.SetOptions(btnOptions({tbHasDownGlyph, tbHiddenAnim}));
    logo.SetFXType(FX_Blend);
    logo.SetFXAttack(256);
    logo.SetFXRelease(8);
    logo.SetGlyph(twoGlyphs(48, 20, 0x102030, 0x405060));
    logo.SetDown(true);
    logo.StayDown = false;
    EXPECT_EQ(logo.FadeLevel(), 256);

    // The level is the share of the down glyph in the picture, so a falling level brings up the
    // normal glyph.
    logo.SetDown(false);
    EXPECT_EQ(logo.FadeLevel(), 256);  // released at 256 + 8, the first step lands on 256
    std::vector<int32_t> expected;
    for (int level = 248; level >= 0; level -= 8) expected.push_back(level);
    EXPECT_EQ(steps(logo, 32), expected);  // 32 steps: 1.6 s
    EXPECT_FALSE(logo.Fading());
}

// Without a form to show the steps, and without tbHiddenAnim, each change goes directly to its
// final level. The default attack of 85 plays no part, and the button is not left fading.
TEST_F(Fades, HiddenButtonWithoutHiddenAnimationJumpsToTheEnd) {
    TQuickBtn b;
    b.SetFXType(FX_Blend);
    b.SetDown(true);
    EXPECT_EQ(b.FadeLevel(), 256);
    EXPECT_FALSE(b.Fading());
    b.SetDown(false);
    EXPECT_EQ(b.FadeLevel(), 0);
}

TEST_F(Fades, BlinkOnPressPulsesWhileDown) {
    TQuickBtn b;
    b.SetOptions(b.Options() | btnOptions({tbHiddenAnim}));
    b.SetFXType(FX_Blend);
    b.SetFXAttack(128);
    b.SetFXRelease(128);
    b.FXBlink = FX_BlinkOnPress;
    // The press takes the first step at once (128). The pulse then runs 256, 128, 0 and rises
    // again to 128, because the button is still down.
    b.SetDown(true);
    EXPECT_EQ(b.FadeLevel(), 128);
    EXPECT_EQ(steps(b, 4), (std::vector<int32_t>{256, 128, 0, 128}));
    // A release starts from the full level and not from the 128 reached by the pulse. This differs
    // from the mouse leaving an over button, where the fall goes on from the current level.
    b.SetDown(false);  // 256 + 128 first: lands on 256, then down to 0 and stops
    EXPECT_EQ(steps(b, 3), (std::vector<int32_t>{128, 0, 0}));
    EXPECT_FALSE(b.Fading());
}

TEST_F(Fades, DestroyingAFadingButtonUnsubscribesIt) {
    auto b = std::make_unique<TQuickBtn>();
    b->SetOptions(b->Options() | btnOptions({tbHiddenAnim}));
    b->SetFXType(FX_Blend);
    // An attack of 1 needs 256 steps to finish, so the fade is certain to be still running when
    // the button is destroyed.
    b->SetFXAttack(1);
    b->SetDown(true);
    ASSERT_TRUE(b->Fading());
    b.reset();
    // The fade timer is shared by the buttons and holds bare object pointers. The destructor must
    // take the button off the list, or the next tick would call into freed memory.
    EXPECT_EQ(TCustomQuickBtn::FadeTimer()->Subscriptions(), 0);
    wait(200);  // no step reaches the freed button
}

TEST_F(Fades, CrossFadeIsDrawnAtEachLevel) {
    controls::Form& f = openForm(100, 50);
    TQuickBtn b;
    b.setParent(&f);
    b.setBounds(10, 10, 20, 20);
    b.SetFXType(FX_Blend);
    b.SetFXAttack(64);
    b.SetGlyph(twoGlyphs(20, 20, 0x000000, 0xC8C8C8));
    EXPECT_EQ(b.width(), 20);  // autosized to one glyph
    f.idle();
    EXPECT_EQ(window().shownPixel(15, 15), 0x000000u);
    // The pixel is read without an idle call in between, so this also checks that SetDown paints
    // at once. The later levels follow the same sum: 200 × 128 div 256 = 100 (0x64), and 256 gives
    // the full 200 (0xC8).
    b.SetDown(true);  // 64: 200 × 64 div 256 = 50
    EXPECT_EQ(window().shownPixel(15, 15), 0x323232u);
    wait(50);  // 128
    EXPECT_EQ(window().shownPixel(15, 15), 0x646464u);
    wait(100);  // 256: the down glyph itself
    EXPECT_EQ(window().shownPixel(15, 15), 0xC8C8C8u);
    // A point outside the button still shows the form's own colour, so the blend stayed within its
    // bounds.
    EXPECT_EQ(window().shownPixel(5, 5), controls::colorToPixel(controls::clMaroon));
}

// ---- clicks ----

class Clicks : public ComponentRig {};

// While the mouse button is held, Down() follows whether the pointer is inside the bounds (10 to
// 41 both ways). The click is decided at the release: inside counts one, however often the pointer
// left and came back, and outside counts none.
TEST_F(Clicks, SpringButtonIsDownWhileHeldAndClicksOnceOnRelease) {
    controls::Form& f = openForm(100, 100);
    TQuickBtn b;
    b.setParent(&f);
    b.setBounds(10, 10, 32, 32);
    b.StayDown = false;
    int clicks = 0;
    b.OnClick = [&](controls::Control*) { ++clicks; };

    press(20, 20);
    EXPECT_TRUE(b.Down());
    moveTo(60, 60);  // out while holding: up
    EXPECT_FALSE(b.Down());
    moveTo(25, 25);  // back in: down again
    EXPECT_TRUE(b.Down());
    release(25, 25);
    EXPECT_FALSE(b.Down());
    EXPECT_EQ(clicks, 1);

    press(20, 20);
    moveTo(70, 70);
    release(70, 70);  // released outside: no click
    EXPECT_EQ(clicks, 1);
    EXPECT_FALSE(b.Down());
}

// Each full press and release flips the state, and letting the button up counts as a click just
// like pushing it down. That gives two clicks here.
TEST_F(Clicks, StayDownButtonToggles) {
    controls::Form& f = openForm(100, 100);
    TQuickBtn b;
    b.setParent(&f);
    b.setBounds(0, 0, 32, 32);
    int clicks = 0;
    b.OnClick = [&](controls::Control*) { ++clicks; };
    press(5, 5);
    release(5, 5);
    EXPECT_TRUE(b.Down());
    press(5, 5);
    release(5, 5);
    EXPECT_FALSE(b.Down());
    EXPECT_EQ(clicks, 2);
    // The button is up at this point, so the next press still puts it down and gives click number
    // three. Only the way back up is blocked by tbNoRelease.
    b.SetOptions(b.Options() | btnOptions({tbNoRelease}));
    press(5, 5);
    release(5, 5);
    press(5, 5);  // down and not releasable: no change, no click
    release(5, 5);
    EXPECT_TRUE(b.Down());
    EXPECT_EQ(clicks, 3);
}

TEST_F(Clicks, DirectClickFiresOnPress) {
    controls::Form& f = openForm(100, 100);
    TQuickBtn b;
    b.setParent(&f);
    b.setBounds(0, 0, 32, 32);
    b.SetOptions(b.Options() | btnOptions({tbDirectClick}));
    int clicks = 0;
    b.OnClick = [&](controls::Control*) { ++clicks; };
    press(5, 5);
    EXPECT_EQ(clicks, 1);
    release(5, 5);
    EXPECT_EQ(clicks, 1);
}

TEST_F(Clicks, DisabledButtonIsReleasedAndIgnoresTheMouse) {
    controls::Form& f = openForm(100, 100);
    TQuickBtn b;
    b.setParent(&f);
    b.setBounds(0, 0, 32, 32);
    b.SetDown(true);
    b.setEnabled(false);
    EXPECT_FALSE(b.Down());
    int clicks = 0;
    // The handler is attached after the button was disabled, so the count covers the mouse input
    // alone.
    b.OnClick = [&](controls::Control*) { ++clicks; };
    press(5, 5);
    release(5, 5);
    EXPECT_EQ(clicks, 0);
    EXPECT_FALSE(b.Down());
}

// The second argument asks for a click, but one is sent only if the value really changes. Going
// from 0 to 1 clicks. The 5 is above Max, so the value stays 1 and nothing is sent. Going back to
// 0 changes the value silently because the argument is false.
TEST_F(Clicks, SetValueExClicksOnlyOnChange) {
    TQuickBtn b;
    int clicks = 0;
    b.OnClick = [&](controls::Control*) { ++clicks; };
    b.SetValueEx(1, true);
    b.SetValueEx(5, true);
    b.SetValueEx(0, false);
    EXPECT_EQ(clicks, 1);
    EXPECT_FALSE(b.Down());
}

}  // namespace

namespace {

using namespace lumbra;

class Keys : public component_rig::ComponentRig {};

// characterTyped returns true if a control took the character. The toggle has no AccelKey set and
// answers to the marked letter of its caption; the spring button has an explicit key. The
// accelerator toggles the first, while the second clicks and is up again afterwards.
TEST_F(Keys, AcceleratorsToggleOrClick) {
    controls::Form& f = openForm(200, 100);
    TQuickBtn toggle, spring;
    toggle.setParent(&f);
    toggle.setBounds(0, 0, 40, 20);
    toggle.Caption = "&Show";
    spring.setParent(&f);
    spring.setBounds(50, 0, 40, 20);
    spring.StayDown = false;
    spring.AccelKey = 'x';
    int toggles = 0, springs = 0;
    toggle.OnClick = [&](controls::Control*) { ++toggles; };
    spring.OnClick = [&](controls::Control*) { ++springs; };

    EXPECT_TRUE(f.characterTyped('S'));
    EXPECT_TRUE(toggle.Down());
    EXPECT_EQ(toggles, 1);
    EXPECT_TRUE(f.characterTyped('x'));
    EXPECT_EQ(springs, 1);
    EXPECT_FALSE(spring.Down());
    EXPECT_FALSE(f.characterTyped('q'));

    // The point lies on the bare form, outside both buttons. Even so, accelerators are refused
    // until the mouse button is released.
    press(150, 80);  // something has the mouse
    EXPECT_FALSE(f.characterTyped('x'));
    release(150, 80);
    spring.setEnabled(false);
    EXPECT_FALSE(f.characterTyped('x'));
    // kNoAccelerators switches off the caption's marked letter as well, so the toggle count stays
    // at 1.
    toggle.AccelKey = TCustomQuickBtn::kNoAccelerators;
    EXPECT_FALSE(f.characterTyped('s'));
    EXPECT_EQ(toggles, 1);

    // The key only waits in the window's queue until idle() delivers it. The spring button is
    // still disabled when the key is posted and enabled when it arrives, and the click shows that
    // the state at delivery decides.
    window().postKey(platform::KeyStroke{platform::Key::Other, U'x', 0});
    spring.setEnabled(true);
    f.idle();
    EXPECT_EQ(springs, 2);
    toggle.setParent(nullptr);
    spring.setParent(nullptr);
}

// A doubled ampersand is taken as a pair and shown as one, so its second half does not mark the
// space behind it. A single one vanishes from the text and marks the letter that follows. The
// result is 0 if nothing is marked.
TEST(QuickButtonCaption, AmpersandsMarkTheAccelerator) {
    TQuickBtn b;
    b.Caption = "Rock && &Roll";
    EXPECT_EQ(b.CaptionText(), "Rock & Roll");
    EXPECT_EQ(b.CaptionAccelerator(), 'R');
    b.Caption = "Rock && Roll";
    EXPECT_EQ(b.CaptionAccelerator(), 0);
}

TEST_F(Keys, FramedStyleDrawsFrameAndCaption) {
    controls::Form& f = openForm(100, 40);
    TQuickBtn b;
    b.setParent(&f);
    b.Style = FS_Raised;
    b.setBounds(10, 5, 60, 24);
    b.color = controls::clSilver;
    b.Caption = "OK";
    f.idle();
    const TColorShade shade = makeColorShade(controls::clSilver);
    // The first pixel of the frame is (10, 5) and the last is (10 + 60 - 1, 5 + 24 - 1) = (69,
    // 28). Raised means light at the top left and dark at the bottom right; pressing the button
    // swaps the shades.
    EXPECT_EQ(window().shownPixel(10, 5), controls::colorToPixel(shade.Light));
    EXPECT_EQ(window().shownPixel(69, 28), controls::colorToPixel(shade.Dark));
    // The scan stays three pixels inside the bounds on each side, so frame pixels are not counted
    // as ink. The low threshold keeps the test independent of the exact font.
    int inked = 0;
    for (int y = 8; y < 26; ++y)
        for (int x = 13; x < 67; ++x) inked += window().shownPixel(x, y) != controls::colorToPixel(controls::clSilver);
    EXPECT_GT(inked, 10);  // the caption's ink
    b.SetDown(true);  // sunken
    EXPECT_EQ(window().shownPixel(10, 5), controls::colorToPixel(shade.Dark));
    b.setParent(nullptr);
}

}  // namespace


namespace {

using namespace lumbra;

platform::MenuItem command(const char* text, int identifier) {
    platform::MenuItem item;
    item.text = text;
    item.identifier = identifier;
    return item;
}

class Popups : public component_rig::ComponentRig {
protected:
    // The menu system is a global pointer to a member of this fixture. TearDown resets it before
    // the members are destroyed, so it does not outlive the object it points to.
    void SetUp() override {
        ComponentRig::SetUp();
        platform::usePopupMenuSystem(&menus);
        popup.menu.items = {command("One", 1), command("Two", 2)};
        popup.OnChoose = [this](int id) { chosen.push_back(id); };
    }
    void TearDown() override {
        platform::usePopupMenuSystem(nullptr);
        ComponentRig::TearDown();
    }
    platform::HeadlessPopupMenus menus;
    controls::PopupMenu popup;
    std::vector<int> chosen;
};

TEST_F(Popups, ButtonMenuOpensAtItsCornerWithTheButtonDown) {
    controls::Form& f = openForm(200, 100);  // the host window is at (100, 100)
    TQuickBtn b;
    b.setParent(&f);
    b.setBounds(20, 30, 40, 20);
    b.popupMenu = &popup;
    bool downWhileOpen = false;
    // This replaces the fixture's handler in order to sample Down() at the moment the choice is
    // delivered. Afterwards the button must be up again.
    popup.OnChoose = [&](int id) {
        chosen.push_back(id);
        downWhileOpen = b.Down();
    };
    menus.script({platform::HeadlessPopupMenus::choose(2)});
    press(25, 35, platform::MouseButton::Right);
    release(25, 35, platform::MouseButton::Right);
    ASSERT_EQ(menus.shown().size(), 1u);  // not again on release
    // Screen position of the button's top right corner: window origin 100, plus left 20 and width
    // 40, and 100 plus top 30.
    EXPECT_EQ(menus.last()->request.position, (Point{100 + 60, 100 + 30}));
    EXPECT_TRUE(menus.last()->request.rightButtonChooses);
    EXPECT_EQ(chosen, (std::vector<int>{2}));
    EXPECT_TRUE(downWhileOpen);
    EXPECT_FALSE(b.Down());

    b.PopupAlign = Popup_Bottom;
    // The hook gets the computed point by reference and may move it before the menu opens.
    // Popup_Bottom starts from the bottom left corner, (100 + 20, 100 + 30 + 20), and the hook
    // adds 5 to x.
    b.BeforePopup = [](controls::Control*, Point& at) { at.x += 5; };
    menus.script({});  // cancelled
    press(25, 35, platform::MouseButton::Right);
    release(25, 35, platform::MouseButton::Right);
    EXPECT_EQ(menus.last()->request.position, (Point{100 + 20 + 5, 100 + 50}));
    EXPECT_EQ(chosen.size(), 1u);
    b.setParent(nullptr);
}

TEST_F(Popups, AnOpenMenuMovesOnWithTheFormsIdleCallsAndKeepsTheButtonDown) {
    controls::Form& f = openForm(200, 100);
    TQuickBtn b;
    b.setParent(&f);
    b.setBounds(20, 30, 40, 20);
    b.popupMenu = &popup;
    popup.OnChoose = [&](int id) { chosen.push_back(id); };
    // Each script entry is used up by one idle call: the press takes the first wait, the release
    // the second, and the explicit f.idle() makes the choice. That is the count of 3 checked at
    // the end.
    menus.script({platform::HeadlessPopupMenus::wait(), platform::HeadlessPopupMenus::wait(),
                  platform::HeadlessPopupMenus::choose(2)});
    press(25, 35, platform::MouseButton::Right);  // the idle call returns with the menu open
    ASSERT_EQ(menus.shown().size(), 1u);
    EXPECT_TRUE(f.menuOpen());
    EXPECT_TRUE(b.Down());
    release(25, 35, platform::MouseButton::Right);  // the menu has the mouse: the button hears nothing
    EXPECT_TRUE(b.Down());
    EXPECT_TRUE(chosen.empty());
    f.idle();
    EXPECT_EQ(chosen, (std::vector<int>{2}));
    EXPECT_FALSE(f.menuOpen());
    EXPECT_FALSE(b.Down());
    EXPECT_EQ(menus.last()->idleCalls, 3);
    b.setParent(nullptr);
}

TEST_F(Popups, NormalAlignmentIsTheContextMenuAtThePointer) {
    controls::Form& f = openForm(200, 100);
    TQuickBtn b;
    b.setParent(&f);
    b.setBounds(20, 30, 40, 20);
    b.popupMenu = &popup;
    // With this alignment the button's own geometry does not matter. The position is the pointer
    // at the release, 100 + 30 and 100 + 40.
    b.PopupAlign = Popup_Normal;
    menus.script({platform::HeadlessPopupMenus::choose(1)});
    press(30, 40, platform::MouseButton::Right);
    EXPECT_TRUE(menus.shown().empty());  // on release, not on press
    release(30, 40, platform::MouseButton::Right);
    ASSERT_EQ(menus.shown().size(), 1u);
    EXPECT_EQ(menus.last()->request.position, (Point{130, 140}));
    EXPECT_EQ(chosen, (std::vector<int>{1}));
    b.setParent(nullptr);
}

}  // namespace

namespace {

using namespace lumbra;

class GraphicControl : public component_rig::ComponentRig {};

TEST_F(GraphicControl, ImmediateRepaintOnlyInvalidatesWhenAskedOrHidden) {
    controls::Form& f = openForm(60, 40);
    TQuickBtn b;
    b.setParent(&f);
    b.setBounds(0, 0, 20, 20);
    // twoGlyphs is defined in the first unnamed namespace; all such blocks in one source file are
    // the same namespace, so it is visible here.
    b.SetGlyph(twoGlyphs(20, 20, 0x111111, 0x222222));
    f.idle();
    const int presents = window().presentCount();
    // With this option a change only marks the area as invalid, and the present count stays as it
    // was until idle() paints.
    b.PaintOptions = poInvalidateOnly;
    b.SetDown(true);
    EXPECT_EQ(window().presentCount(), presents);  // nothing painted yet
    EXPECT_TRUE(f.hasInvalidArea());
    f.idle();
    EXPECT_EQ(window().shownPixel(5, 5), 0x222222u);
    // Immediate painting is on again, but the form is hidden. The window therefore keeps the old
    // down glyph until the form is shown and idle() has run.
    b.PaintOptions = 0;
    f.hide();
    b.SetDown(false);  // not shown: invalidated for later
    EXPECT_EQ(window().shownPixel(5, 5), 0x222222u);
    f.show();
    f.idle();
    EXPECT_EQ(window().shownPixel(5, 5), 0x111111u);
    b.setParent(nullptr);
}

TEST_F(GraphicControl, MaskedGlyphsShowTheParentsPictureThrough) {
    controls::Form& f = openForm(60, 40);  // maroon
    TDIBmp strip;
    // A 4 × 1 packed DIB at 8 bits, table {black, green}, pixels 0 1 0 1 (index 0 transparent).
    std::vector<uint8_t> dib = {40, 0, 0, 0, 4, 0, 0, 0, 1, 0, 0, 0, 1, 0, 8, 0, 0, 0, 0, 0, 0, 0, 0, 0,
                                0, 0, 0, 0, 0, 0, 0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xFF, 0, 0,
                                0, 1, 0, 1};
    // DIB rows are padded to four bytes; four pixels at 8 bits fill one row exactly, so the data
    // ends with the last pixel.
    strip.LoadFromPackedDIB(dib.data(), dib.size());
    strip.SetDrawMode(dmTransparent);
    TQuickBtn b;
    b.setParent(&f);
    b.setBounds(10, 10, 4, 1);
    // No options means a single normal glyph and no autosizing, so the 4 × 1 strip is drawn whole
    // in the bounds set above.
    b.SetOptions(0);
    b.SetGlyph(strip);
    f.idle();
    EXPECT_EQ(window().shownPixel(10, 10), controls::colorToPixel(controls::clMaroon));
    EXPECT_EQ(window().shownPixel(11, 10), 0x00FF00u);
    b.RepaintNow();  // alone, the background still comes from the parent's picture
    EXPECT_EQ(window().shownPixel(12, 10), controls::colorToPixel(controls::clMaroon));
    EXPECT_EQ(window().shownPixel(13, 10), 0x00FF00u);
    b.setParent(nullptr);
}

}  // namespace
