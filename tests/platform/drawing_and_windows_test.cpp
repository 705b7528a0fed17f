// Pixel surfaces, the colour-key mask, the headless window back-end and the
// window class count.
#include <gtest/gtest.h>

#include "platform/headless_window.h"
#include "platform/pixel_surface.h"
#include "platform/window.h"
#include "platform/x11_drop.h"

namespace {

using namespace platform;

// Checks drawing by painting surfaces of a few pixels and comparing rows, single pixels or the
// damage rectangle with values worked out by hand. The window tests play both sides: they post
// events and read shown pixels through the headless window, and dispatch and present through the
// window that createWindow returned. A posted event reaches the listener only when the window
// dispatches, so the order of post, dispatch and check matters. The remaining tests cover
// rectangle arithmetic, counted window class names and the parsing of dropped URI lists.
constexpr Pixel kKey = 0xFF00FF, kA = 0x112233, kB = 0x445566;

// The two pointers select the vector's range constructor, so this is a copy of width() pixels that
// later drawing does not change.
std::vector<Pixel> rowOf(const PixelSurface& s, int y) { return {s.row(y), s.row(y) + s.width()}; }

TEST(PixelSurface, FillAndFrameCoverLeftToRightMinusOne) {
    PixelSurface s(5, 4);
    // Right and bottom are exclusive: {1, 1, 3, 3} covers columns 1 and 2 of rows 1 and 2, so row
    // 3 stays 0.
    s.fillRect({1, 1, 3, 3}, kA);
    EXPECT_EQ(rowOf(s, 0), (std::vector<Pixel>{0, 0, 0, 0, 0}));
    EXPECT_EQ(rowOf(s, 1), (std::vector<Pixel>{0, kA, kA, 0, 0}));
    EXPECT_EQ(rowOf(s, 3), (std::vector<Pixel>{0, 0, 0, 0, 0}));
    EXPECT_EQ(s.damage(), (Rect{1, 1, 3, 3}));

    PixelSurface f(5, 4);
    // The frame is one pixel thick and lies inside the rectangle: with right 5 and bottom 4, its
    // last column is 4 and its last row is 3.
    f.frameRect({0, 0, 5, 4}, kB);
    EXPECT_EQ(rowOf(f, 0), (std::vector<Pixel>(5, kB)));
    EXPECT_EQ(rowOf(f, 1), (std::vector<Pixel>{kB, 0, 0, 0, kB}));
    EXPECT_EQ(rowOf(f, 3), (std::vector<Pixel>(5, kB)));

    // Clipped at every side; nothing outside is touched.
    PixelSurface c(3, 3);
    // Clipping to the 3 × 3 surface leaves {0, 0, 1, 3}, which is column 0 alone.
    c.fillRect({-10, -10, 1, 10}, kA);
    EXPECT_EQ(rowOf(c, 2), (std::vector<Pixel>{kA, 0, 0}));
    // The fill above left damage behind; without this reset the next check could not tell that the
    // fill outside added none.
    c.clearDamage();
    c.fillRect({5, 5, 9, 9}, kA);
    EXPECT_TRUE(c.damage().isEmpty());
}

TEST(PixelSurface, CopiesAreClippedToBothSurfaces) {
    const Pixel src[] = {1, 2, 3, 4, 5, 6};  // 3 × 2
    const PixelSurface source = PixelSurface::copyOf(3, 2, src);
    PixelSurface dest(4, 3);
    // The rectangle is in the destination and the point in the source: destination (1, 1) takes
    // source (0, 0), and (3, 2) takes (2, 1), which is 6.
    dest.copyFrom(source, {1, 1, 4, 3}, {0, 0});
    EXPECT_EQ(rowOf(dest, 1), (std::vector<Pixel>{0, 1, 2, 3}));
    EXPECT_EQ(rowOf(dest, 2), (std::vector<Pixel>{0, 4, 5, 6}));

    // A block that starts outside the source, and one that runs past both.
    PixelSurface d2(4, 3);
    // Destination x reads source x - 1. Column 0 would read -1 and is skipped, columns 1 and 2 get
    // 1 and 2, and column 3 is outside the rectangle.
    d2.copyFrom(source, {0, 0, 3, 2}, {-1, 0});
    EXPECT_EQ(rowOf(d2, 0), (std::vector<Pixel>{0, 1, 2, 0}));
    PixelSurface d3(2, 2);
    // Clipping the left and top must move the source start along with it: destination (0, 0) reads
    // source (2, 1), which is 6, and (1, 0) would read column 3, past the edge.
    d3.copyFrom(source, {-1, -1, 5, 5}, {1, 0});
    EXPECT_EQ(rowOf(d3, 0), (std::vector<Pixel>{6, 0}));
    PixelSurface d4(2, 2);
    d4.copyFrom(source, {0, 0, 2, 2}, {3, 0});  // wholly outside the source
    EXPECT_TRUE(d4.damage().isEmpty());
}

TEST(PixelSurface, CopyOfTakesRowsAStrideApart) {
    const Pixel rows[] = {1, 2, 9, 3, 4, 9};  // 2 × 2 inside rows of 3
    const PixelSurface part = PixelSurface::copyOf(2, 2, rows, 3);
    EXPECT_EQ(rowOf(part, 0), (std::vector<Pixel>{1, 2}));
    EXPECT_EQ(rowOf(part, 1), (std::vector<Pixel>{3, 4}));
    // Without a stride the rows follow each other at the width, so the second row of three starts
    // at the fourth value.
    EXPECT_EQ(rowOf(PixelSurface::copyOf(3, 2, rows), 1), (std::vector<Pixel>{3, 4, 9}));
}

TEST(Geometry, RectanglesHoldLeftAndTopAndLeaveOutRightAndBottom) {
    const Rect r = Rect::sized(2, 3, 4, 5);
    EXPECT_EQ(r, (Rect{2, 3, 6, 8}));
    EXPECT_TRUE(r.contains({2, 3}));
    EXPECT_TRUE(r.contains({5, 7}));
    EXPECT_FALSE(r.contains({6, 7}));
    EXPECT_FALSE(r.contains({5, 8}));
    EXPECT_EQ(r.offset(-2, 1), (Rect{0, 4, 4, 9}));
    EXPECT_EQ(r.inflated(1, -1), (Rect{1, 4, 7, 7}));
    // The two share exactly one pixel, (5, 7), the last one inside r.
    EXPECT_TRUE(r.intersects({5, 7, 9, 9}));
    EXPECT_FALSE(r.intersects({6, 3, 9, 9}));  // touching edges share no pixel
    EXPECT_FALSE(r.intersects({}));
    EXPECT_EQ(intersection(r, {4, 0, 9, 4}), (Rect{4, 3, 6, 4}));
}

TEST(PixelSurface, KeyedCopyLeavesKeyPixelsAndTheSourceUnchanged) {
    const Pixel src[] = {kKey, kA, kKey, kB};  // 2 × 2
    const PixelSurface source = PixelSurface::copyOf(2, 2, src);
    const ColourKeyMask mask(source, kKey);
    EXPECT_TRUE(mask.isKey(0, 0));
    EXPECT_FALSE(mask.isKey(1, 0));
    PixelSurface dest(3, 2, 0x999999);
    // Column 1 of the destination meets the key pixels and keeps its 0x999999; column 2 receives
    // kA and kB. A background other than 0 shows that skipped pixels were not cleared.
    dest.copyKeyed(source, mask, {1, 0, 3, 2}, {0, 0});
    EXPECT_EQ(rowOf(dest, 0), (std::vector<Pixel>{0x999999, 0x999999, kA}));
    EXPECT_EQ(rowOf(dest, 1), (std::vector<Pixel>{0x999999, 0x999999, kB}));
    EXPECT_EQ(rowOf(source, 0), (std::vector<Pixel>{kKey, kA}));
    // From an offset inside the source.
    PixelSurface d2(1, 1, 7);
    d2.copyKeyed(source, mask, {0, 0, 1, 1}, {1, 1});
    EXPECT_EQ(d2.pixel(0, 0), kB);
    // A mask of another picture is not used.
    const ColourKeyMask other(PixelSurface(5, 5), kKey);
    // The 5 × 5 mask does not fit the 2 × 2 source. Source (1, 0) is kA, so a copy would have
    // shown; the pixel keeps kB from before.
    d2.copyKeyed(source, other, {0, 0, 1, 1}, {1, 0});
    EXPECT_EQ(d2.pixel(0, 0), kB);
}

TEST(PixelSurface, CoverageBlendsTowardsTheColour) {
    PixelSurface s(3, 1, 0x000000);
    const std::uint8_t coverage[] = {0, 255, 128};
    // Coverage 0 keeps the background, 255 gives the full colour, and 128 of 255 towards white
    // gives 128, or 0x80, in each channel.
    s.blendCoverage(coverage, 3, 1, 3, {0, 0}, 0xFFFFFF, s.bounds());
    EXPECT_EQ(rowOf(s, 0), (std::vector<Pixel>{0x000000, 0xFFFFFF, 0x808080}));
    PixelSurface t(3, 1, 0x000000);
    // The clip ends before column 2, so the coverage of 128 there has no effect.
    t.blendCoverage(coverage, 3, 1, 3, {0, 0}, 0xFFFFFF, {0, 0, 2, 1});
    EXPECT_EQ(t.pixel(2, 0), 0u);
}

TEST(HeadlessWindows, EventsWaitForTheDispatchAndPaintOnlyKeepsClicksBack) {
    struct Listener : WindowListener {
        void windowExposed(const Rect& area) override { seen.push_back("expose " + std::to_string(area.right)); }
        void windowButtonPressed(MouseButton, Point p) override { seen.push_back("press " + std::to_string(p.x)); }
        void windowDestroyed() override { seen.push_back("destroyed"); }
        std::vector<std::string> seen;
    } listener;
    HeadlessWindowSystem system;
    const NativeWindow parent = system.makeParent({10, 20});
    WindowOptions options;
    options.parent = parent;
    options.area = {5, 6, 25, 16};
    auto window = system.createWindow(options, &listener);
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->width(), 20);
    EXPECT_EQ(window->height(), 10);
    EXPECT_EQ(window->screenOrigin(), (Point{15, 26}));
    auto* headless = system.lastWindow();
    // The press is posted before the expose, yet the paint-only dispatch delivers just the expose.
    // The press stays queued for the full dispatch.
    headless->postButtonPress(MouseButton::Left, {3, 3});
    headless->postExpose({0, 0, 7, 7});
    EXPECT_TRUE(listener.seen.empty());
    window->dispatchEvents(EventScope::PaintOnly);
    EXPECT_EQ(listener.seen, (std::vector<std::string>{"expose 7"}));
    window->dispatchEvents(EventScope::All);
    EXPECT_EQ(listener.seen, (std::vector<std::string>{"expose 7", "press 3"}));

    // Only presented pixels reach the screen.
    window->surface().fillRect({0, 0, 2, 2}, kA);
    EXPECT_EQ(headless->shownPixel(1, 1), 0u);
    window->present();
    EXPECT_EQ(headless->shownPixel(1, 1), kA);
    EXPECT_TRUE(window->surface().damage().isEmpty());

    // The parent goes first: the window learns it at its next dispatch and shows nothing more.
    system.destroyParent(parent);
    EXPECT_TRUE(window->isAlive());
    window->surface().fillRect({0, 0, 2, 2}, kB);
    window->present();
    EXPECT_EQ(headless->shownPixel(1, 1), kA);
    // A press queued after the parent went must not be reported behind the "destroyed" notice,
    // which has to stay the last entry.
    headless->postButtonPress(MouseButton::Left, {4, 4});
    window->dispatchEvents(EventScope::PaintOnly);
    EXPECT_FALSE(window->isAlive());
    window->dispatchEvents(EventScope::All);
    EXPECT_EQ(listener.seen.back(), "destroyed");
    window.reset();
    EXPECT_TRUE(system.windows().empty());
    EXPECT_EQ(system.createWindow(options, &listener), nullptr);  // the parent is gone
}

TEST(HeadlessWindows, PointerAndButtonsAreWhatTheTestSet) {
    HeadlessWindowSystem system;
    WindowOptions options;
    options.parent = system.makeParent();
    options.area = {0, 0, 4, 4};
    auto window = system.createWindow(options, nullptr);
    system.lastWindow()->setPointer({2, 3});
    system.lastWindow()->setButtons(kLeftButton | kShiftKey);
    const PointerState state = window->pointer();
    EXPECT_EQ(state.position, (Point{2, 3}));
    EXPECT_EQ(state.buttons, kLeftButton | kShiftKey);
    // No parent with this handle exists, so creation yields null, not a window without a parent.
    EXPECT_EQ(system.createWindow({12345, {0, 0, 4, 4}, "", "", false, false}, nullptr), nullptr);
}

TEST(WindowClasses, CountedPerNameUntilTheLastUnregisters) {
    // The counts outlive a single test, so each name registered here is brought back to 0 by the
    // end.
    EXPECT_EQ(registerWindowClass("PluginTestA"), 1);
    EXPECT_EQ(registerWindowClass("PluginTestA"), 2);
    EXPECT_EQ(registerWindowClass("PluginTestB"), 1);
    EXPECT_EQ(unregisterWindowClass("PluginTestA"), 1);
    EXPECT_EQ(windowClassUseCount("PluginTestB"), 1);
    EXPECT_EQ(unregisterWindowClass("PluginTestA"), 0);
    // One unregister too many leaves the count at 0; it does not go negative.
    EXPECT_EQ(unregisterWindowClass("PluginTestA"), 0);
    EXPECT_EQ(windowClassUseCount("PluginTestA"), 0);
    EXPECT_EQ(unregisterWindowClass("PluginTestB"), 0);
}

TEST(WindowClasses, NameCarriesTheLoadAddress) {
    char expected[32];
    // %08lx pads to at least eight hex digits and prints more when the address needs them. Even
    // sixteen digits after "Plugin" fit the 32 bytes.
    std::snprintf(expected, sizeof expected, "Plugin%08lx", static_cast<unsigned long>(moduleAddress()));
    EXPECT_NE(moduleAddress(), 0u);
    EXPECT_EQ(moduleWindowClassName(), expected);
}

TEST(UriLists, FileUrisOfThisMachineBecomeDecodedPaths) {
    // Each line tries one rule: comments, blank lines, other hosts and other schemes are skipped,
    // and so is a path with an encoded zero byte. A cut-off escape such as %2 stays as written, a
    // bare line feed ends a line too, and the last line needs no ending.
    const std::string list =
        "# dragged from somewhere\r\n"
        "file:///home/user/My%20Song.wav\r\n"
        "file://localhost/tmp/x\r\n"
        "file://elsewhere.example/tmp/y\r\n"
        "http://example.com/z\r\n"
        "file:/tmp/short%2\r\n"
        "file:///tmp/nul%00byte\n"
        "\r\n"
        "file:///tmp/last";
    EXPECT_EQ(X11DropTarget::filesFromUriList(list),
              (std::vector<std::string>{"/home/user/My Song.wav", "/tmp/x", "/tmp/short%2", "/tmp/last"}));
    EXPECT_TRUE(X11DropTarget::filesFromUriList("").empty());
}

TEST(HeadlessWindows, KeysCloseRequestsGrabsAndCursorsAreRecorded) {
    struct Listener : WindowListener {
        void windowKeyPressed(const KeyStroke& key) override { keys.push_back(key.key); }
        void windowKeyReleased(const KeyStroke&) override { ++releases; }
        void windowCloseRequested() override { ++closes; }
        std::vector<Key> keys;
        int releases = 0, closes = 0;
    } listener;
    HeadlessWindowSystem system;
    WindowOptions options;
    options.area = {0, 0, 10, 10};
    auto window = system.createWindow(options, &listener);
    HeadlessWindow& headless = *system.lastWindow();
    headless.postKey({Key::Escape, 0, 0});
    // The false makes this a release, so it raises the release count and adds no key to the list.
    headless.postKey({Key::Other, U'a', 0}, false);
    headless.postCloseRequest();
    window->dispatchEvents(EventScope::PaintOnly);
    EXPECT_TRUE(listener.keys.empty());
    window->dispatchEvents(EventScope::All);
    EXPECT_EQ(listener.keys, (std::vector<Key>{Key::Escape}));
    EXPECT_EQ(listener.releases, 1);
    EXPECT_EQ(listener.closes, 1);

    EXPECT_TRUE(window->grabInput());
    EXPECT_TRUE(headless.hasInputGrab());
    window->releaseInput();
    // The earlier grab is released first, so the last check shows that a refused grab leaves none
    // held.
    headless.refuseGrabs(true);
    EXPECT_FALSE(window->grabInput());
    EXPECT_FALSE(headless.hasInputGrab());

    window->setCursor(PointerShape::Hidden);
    EXPECT_EQ(headless.cursorShape(), PointerShape::Hidden);
    window->setCursorImage(PixelSurface(3, 3), 0, {1, 2});
    EXPECT_TRUE(headless.hasCursorImage());
    EXPECT_EQ(headless.cursorHotSpot(), (Point{1, 2}));
    window->warpPointer({4, 5});
    EXPECT_EQ(window->pointer().position, (Point{4, 5}));
}

}  // namespace
