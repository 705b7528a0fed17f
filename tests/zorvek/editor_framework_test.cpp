// The widget framework on the headless window back-end: painting, idle
// refresh, mouse dispatch, modal and focus rules, drags and busy widgets run
// from idle calls, keys, scrolling, drops and the window class count.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "editor_rig.h"
#include "platform/headless_window.h"
#include "zorvek/editor/drop_receiver.h"

namespace {

using namespace editor_rig;
using platform::HeadlessWindow;
using platform::MouseButton;
using zorvek::DropReceiver;
using zorvek::Picture;

// Pixels are packed as 0xRRGGBB, so a test can compare a surface pixel with these directly. 0 is
// none of them, which lets the tests read 0 as "nothing drawn here" on a fresh window or a black
// canvas.
constexpr platform::Pixel kRed = 0xFF0000, kGreen = 0x00FF00, kBlue = 0x0000FF, kGrey = 0x808080;

// A 4 × 2 picture (number 7): a grey row over a row with two white (key) pixels.
constexpr platform::Pixel kBackgroundPixels[] = {kGrey, kGrey, kGrey, kGrey, 0xFFFFFF, kRed, 0xFFFFFF, kBlue};
// A 40 × 30 background (number 8), filled in main-like setup below.
platform::Pixel wideBackground[40 * 30];
// Each entry is number, width, height and pixels, stored row by row: in picture 7 the pixel at (0,
// 1) is index 4, a white one. Entry 8 points at an array that is all zero until SetUp fills it.
const platform::EmbeddedPicture kPictures[] = {{7, 4, 2, kBackgroundPixels}, {8, 40, 30, wideBackground}};
// The 2 is the number of entries in kPictures and has to grow with that array.
const platform::ResourceTable kResources(kPictures, 2);

// Fixture for the tests that need a real editor. The usual order is open(), add() for the widgets,
// exposeAll() for the first paint, then takeLog() to discard what the set-up logged, so that the
// next takeLog() holds just the effects under test.
class Framework : public HeadlessEditorTest {
protected:
    // The editor is as large as picture 8. exposeAll() and the tests' rectangles repeat 40 and 30
    // as plain numbers, so a new size has to be carried through to them.
    Framework() : HeadlessEditorTest(40, 30, {200, 100}) {}
    void SetUp() override {
        // The fill comes before the base set-up and before a test body can make a Picture from
        // entry 8, so the grey is in place by then.
        for (auto& p : wideBackground) p = kGrey;
        HeadlessEditorTest::SetUp();
    }

    // Opens the editor over the grey background but posts no exposure, so nothing is shown until
    // exposeAll() or an explicit repaint. The returned frame belongs to the editor and must not be
    // used after editor->close().
    EditorFrame& open() {
        background = new Picture(kResources, 8);
        editor->background = background;
        editor->open(reinterpret_cast<void*>(parent));
        background->release();  // the frame keeps its own reference
        return *editor->getFrame();
    }
    // The exposure is only queued by postExpose; the idle call is what paints it. The first one
    // also ends the frame's wait for its first paint.
    void exposeAll() {
        window().postExpose({0, 0, 40, 30});
        hostIdle();
    }
    // The frame takes over the reference that `new` gave, so the tests never release what they get
    // here, and the pointer is good only while the frame holds the widget. Later widgets lie above
    // earlier ones. Adding a widget already writes an "attached" line to the log.
    LoggingWidget* add(EditorFrame& frame, const Rect& bounds, const std::string& name, platform::Pixel colour) {
        auto* w = new LoggingWidget(bounds, name, colour, &log, &destroyed);
        EXPECT_TRUE(frame.addWidget(w));
        return w;
    }
    // Pointer and buttons are set before the press is posted, because a press carries the button
    // state of the moment it was posted. The event is a left press whatever `buttons` says; that
    // argument only changes the state reported with it.
    void click(Point p, int buttons = platform::kLeftButton) {
        window().setPointer(p);
        window().setButtons(buttons);
        window().postButtonPress(MouseButton::Left, p);
        hostIdle();
        // The button goes up without a release event. A widget that follows the mouse therefore
        // stays the follower after this call, until a later idle notices that the button is up.
        window().setButtons(0);
    }
    // Swapping empties the log as it is read, so each call returns only the lines written since
    // the one before.
    std::vector<std::string> takeLog() {
        std::vector<std::string> taken;
        taken.swap(log);
        return taken;
    }

    // Borrowed once open() has released it: the picture lives on through the frame's reference
    // alone.
    Picture* background = nullptr;
    // Shared by the widgets made through add(), so the order of lines shows the order of calls
    // across widgets.
    std::vector<std::string> log;
    // Goes up by one for each widget from add() that is really destroyed, which tells a dropped
    // reference from a deleted object.
    int destroyed = 0;
};

// knobMode is read through the class, not through the editor: it is static, so a mode set on one
// editor holds for all of them.
TEST_F(Framework, EditorAnswersItsSizeAndKeepsTheKnobMode) {
    EXPECT_EQ(editor->getRect(), (Rect{0, 0, 40, 30}));
    EXPECT_TRUE(editor->setKnobMode(2));
    EXPECT_EQ(zorvek::WindowedEditor::knobMode, 2);
}

// open() is left out on purpose. -1 is the answer for a key that nobody handled, and the repaint
// and idle calls have to cope with there being no frame yet.
TEST_F(Framework, RequestsWithoutAFrameAnswerUnhandled) {
    zorvek::KeyCode key{'a', 0, 0};
    EXPECT_EQ(editor->onKeyDown(key), -1);
    EXPECT_EQ(editor->onKeyUp(key), -1);
    EXPECT_FALSE(editor->onWheel(1.0f));
    editor->repaint(nullptr);
    editor->idle();  // before open, as some hosts do
}

// The class name is "Plugin" followed by lower-case hex digits only. The length of at least 14
// means at least eight digits after the six letters. Frames of one library share the name and are
// counted under it.
TEST_F(Framework, FrameWindowIsAChildOfTheHostWindowWithTheLibrarysClass) {
    EditorFrame& frame = open();
    ASSERT_EQ(windows.windows().size(), 1u);
    const auto& options = window().options();
    EXPECT_EQ(options.parent, parent);
    EXPECT_EQ(options.area, (Rect{0, 0, 40, 30}));
    EXPECT_EQ(options.title, "Window");
    EXPECT_TRUE(options.acceptDrops);
    EXPECT_TRUE(frame.isDropRegistered());
    const std::string name = frame.getWindowClassName();
    EXPECT_EQ(name, platform::moduleWindowClassName());
    EXPECT_EQ(options.className, name);
    EXPECT_EQ(name.rfind("Plugin", 0), 0u);
    EXPECT_GE(name.size(), 14u);
    EXPECT_EQ(name.find_first_not_of("0123456789abcdef", 6), std::string::npos);
    EXPECT_EQ(platform::windowClassUseCount(name), 1);

    // A second frame of the same library shares the class; the last one to go unregisters it.
    EditorFrame second({0, 0, 10, 10}, parent, nullptr);
    // The count goes 1, 2, then back to 1 when the editor closes its frame, since `second` stays
    // alive until the end of the test.
    EXPECT_EQ(platform::windowClassUseCount(name), 2);
    editor->close();
    EXPECT_EQ(platform::windowClassUseCount(name), 1);
}

// A parent of 0 gives a frame without a window, and the window system is never asked for one. The
// refresh and repaint calls must then return without touching a window.
TEST_F(Framework, FrameWithoutParentHasNoWindow) {
    EditorFrame frame({0, 0, 10, 10}, 0, nullptr);
    EXPECT_EQ(frame.getWindow(), nullptr);
    EXPECT_FALSE(frame.isDropRegistered());
    EXPECT_EQ(windows.windowsMade(), 0);
    frame.refreshIfNeeded();
    frame.repaintWidget(nullptr);
}

// shownPixel reads what the window displays, and it stays 0 while the first paint is pending even
// though the widget asked for a repaint. The first exposure then draws the background and the
// widget in its new colour, and that one paint also settles the earlier request.
TEST_F(Framework, NothingIsDrawnBeforeTheFirstPaint) {
    EditorFrame& frame = open();
    LoggingWidget* w = add(frame, {2, 2, 6, 6}, "a", kRed);
    w->setColour(kGreen);  // a change before the window was ever painted
    hostIdle();
    EXPECT_TRUE(frame.isFirstPaintPending());
    EXPECT_EQ(window().shownPixel(3, 3), 0u);
    EXPECT_EQ(window().shownPixel(20, 20), 0u);
    takeLog();

    exposeAll();
    EXPECT_FALSE(frame.isFirstPaintPending());
    EXPECT_EQ(window().shownPixel(3, 3), kGreen);
    EXPECT_EQ(window().shownPixel(20, 20), kGrey);
    EXPECT_EQ(takeLog(), (std::vector<std::string>{"a:paint"}));
}

// A widget's request is cleared by its paint, which is why the second idle logs nothing. The
// frame's own flag is separate: it repaints both widgets although neither asked, and is cleared as
// well.
TEST_F(Framework, IdleRepaintsOnlyTheWidgetsThatAskForIt) {
    EditorFrame& frame = open();
    LoggingWidget* a = add(frame, {0, 0, 5, 5}, "a", kRed);
    add(frame, {10, 0, 15, 5}, "b", kBlue);
    exposeAll();
    takeLog();
    a->setColour(kGreen);
    hostIdle();
    EXPECT_EQ(takeLog(), (std::vector<std::string>{"a:paint"}));
    EXPECT_EQ(window().shownPixel(2, 2), kGreen);
    hostIdle();
    EXPECT_TRUE(takeLog().empty());

    // The frame's own flag repaints everything at once.
    frame.markRepaint(true);
    hostIdle();
    EXPECT_EQ(takeLog(), (std::vector<std::string>{"a:paint", "b:paint"}));
    EXPECT_FALSE(frame.needsRepaint());
}

// Rectangles are left, top, right, bottom. The exposed area 0..12 touches "under" and "over" but
// not "away", which starts at x = 32, so only the first two may log a paint.
TEST_F(Framework, PaintAreaDrawsTheOverlappingWidgetsInOrderAndOnlyInsideTheArea) {
    EditorFrame& frame = open();
    add(frame, {0, 0, 20, 20}, "under", kRed);
    add(frame, {10, 10, 30, 30}, "over", kBlue);
    add(frame, {32, 0, 40, 5}, "away", kGreen);
    exposeAll();
    EXPECT_EQ(window().shownPixel(15, 15), kBlue);  // the later widget lies on top
    EXPECT_EQ(window().shownPixel(5, 5), kRed);
    takeLog();

    // An exposure of part of the window: the background under it, then the
    // widgets that overlap it, each drawing only inside it.
    window().surface().fillRect({0, 0, 40, 30}, 0);  // what the back buffer had is gone
    // Clearing the damage keeps the wipe itself from counting as something to show. Afterwards
    // (15,15) is 0 in the back buffer yet still blue in the window, which proves that the paint
    // stayed inside the exposed area.
    window().surface().clearDamage();
    window().postExpose({0, 0, 12, 12});
    hostIdle();
    EXPECT_EQ(takeLog(), (std::vector<std::string>{"under:paint", "over:paint"}));
    EXPECT_EQ(window().shownPixel(11, 11), kBlue);
    EXPECT_EQ(window().shownPixel(5, 5), kRed);
    EXPECT_EQ(window().shownPixel(15, 15), kBlue);  // outside the area: still the earlier pixels
    EXPECT_EQ(window().surface().pixel(15, 15), 0u);

    // An empty exposure paints nothing.
    window().postExpose({5, 5, 5, 9});
    // The area runs from x = 5 to x = 5, so it has no width although it is four rows high.
    hostIdle();
    EXPECT_TRUE(takeLog().empty());
}

// Both paints happen within one idle call. The exposure from y = 5 down draws only the lower half
// of a widget that spans 0..10, so its request has to survive that paint; otherwise (10,2) would
// keep the old red. The refresh that follows in the same idle draws it whole.
TEST_F(Framework, AChangeDrawnOnlyInPartByAnExposureIsDrawnWholeAtTheNextIdle) {
    EditorFrame& frame = open();
    LoggingWidget* w = add(frame, {0, 0, 20, 10}, "w", kRed);
    exposeAll();
    takeLog();
    // The change and an exposure of the lower half of the widget arrive together
    // (a popup closing over it, say): the exposure comes first in the idle.
    w->setColour(kGreen);
    window().postExpose({0, 5, 40, 30});
    hostIdle();
    EXPECT_EQ(takeLog(), (std::vector<std::string>{"w:paint", "w:paint"}));
    EXPECT_EQ(window().shownPixel(10, 2), kGreen);
    EXPECT_EQ(window().shownPixel(10, 7), kGreen);
    hostIdle();
    EXPECT_TRUE(takeLog().empty());
    // Exposed whole, it is done with one paint.
    w->setColour(kBlue);
    window().postExpose({0, 0, 40, 30});
    hostIdle();
    EXPECT_EQ(takeLog(), (std::vector<std::string>{"w:paint"}));
    EXPECT_EQ(window().shownPixel(10, 2), kBlue);
}

// For hits the right and bottom edges belong to the widget: x = 10 hits a widget that ends at 10,
// and (15,15) hits the corner of the second, while (16,16) is one past it. At (7,7) both match and
// the widget added later gets the click.
TEST_F(Framework, ClicksOnTheRightAndBottomEdgesHitAndTheLaterWidgetWins) {
    EditorFrame& frame = open();
    add(frame, {0, 0, 10, 10}, "first", kRed);
    add(frame, {5, 5, 15, 15}, "second", kBlue);
    exposeAll();
    takeLog();
    click({10, 3});   // right edge of the first
    click({3, 10});   // bottom edge of the first
    click({7, 7});    // both: the later one
    click({15, 15});  // bottom right corner of the second
    click({16, 16});  // nothing
    EXPECT_EQ(takeLog(), (std::vector<std::string>{"first:click 10,3", "first:click 3,10", "second:click 7,7",
                                                   "second:click 15,15"}));
}

// Both widgets fill the same rectangle and "led" is on top. Being unclickable it is passed over
// and the search goes on to the one below; the single log line shows that one click reaches one
// widget.
TEST_F(Framework, ClicksGoOnlyToClickableWidgetsAndOnlyToOne) {
    EditorFrame& frame = open();
    add(frame, {0, 0, 10, 10}, "below", kRed);
    LoggingWidget* led = add(frame, {0, 0, 10, 10}, "led", kBlue);
    led->setClickable(false);
    exposeAll();
    takeLog();
    click({5, 5});
    EXPECT_EQ(takeLog(), (std::vector<std::string>{"below:click 5,5"}));
}

// A click is placed by the position in its own event, which is why setPointer is not needed for
// the two presses. A scroll is placed by the current pointer: the event says (1,1), yet "b" at
// (25,5) gets it. The three events are served in order by one idle call.
TEST_F(Framework, EveryButtonIsAClickAndTheWheelScrollsTheWidgetUnderThePointer) {
    EditorFrame& frame = open();
    add(frame, {0, 0, 10, 10}, "a", kRed);
    add(frame, {20, 0, 30, 10}, "b", kBlue)->setClickable(false);
    exposeAll();
    takeLog();
    window().postButtonPress(MouseButton::Right, {3, 3});
    window().postButtonPress(MouseButton::Middle, {4, 4});
    window().setPointer({25, 5});
    window().postScroll({1, 1}, -1.0f);  // the pointer decides; clickability does not matter
    hostIdle();
    EXPECT_EQ(takeLog(), (std::vector<std::string>{"a:click 3,3", "a:click 4,4", "b:scroll 25,5 -1"}));
    window().setPointer({35, 25});
    // onWheel has no position of its own and uses the pointer too. It answers true only if a
    // widget took the scroll, and no widget lies at (35,25).
    EXPECT_FALSE(editor->onWheel(1.0f));
    window().setPointer({5, 5});
    EXPECT_TRUE(editor->onWheel(1.0f));
    EXPECT_EQ(takeLog(), (std::vector<std::string>{"a:scroll 5,5 1"}));
}

// While one widget is modal, a further setModalWidget with a widget is refused, even with the same
// one. Only a null ends the state.
TEST_F(Framework, ModalWidgetAloneTakesClicksAndRefreshes) {
    EditorFrame& frame = open();
    LoggingWidget* knob = add(frame, {0, 0, 40, 30}, "knob", kRed);
    LoggingWidget* panel = add(frame, {10, 10, 20, 20}, "panel", kBlue);
    exposeAll();
    EXPECT_TRUE(frame.setModalWidget(panel));
    EXPECT_FALSE(frame.setModalWidget(knob));  // refused, nothing changes
    EXPECT_EQ(frame.getModalWidget(), panel);
    EXPECT_FALSE(frame.setModalWidget(panel));
    takeLog();

    click({2, 2});  // outside the modal widget: dropped
    click({20, 20});
    EXPECT_EQ(takeLog(), (std::vector<std::string>{"panel:click 20,20"}));

    knob->setColour(kGreen);
    panel->setColour(kRed);
    hostIdle();
    EXPECT_EQ(takeLog(), (std::vector<std::string>{"panel:paint"}));
    // The knob's request is held back, not lost: its flag stays set while the panel is modal and
    // is served at the idle after the modal state ends.
    EXPECT_TRUE(knob->needsRepaint());

    EXPECT_TRUE(frame.setModalWidget(nullptr));
    // Ending the modal state calls the panel's detached hook, but the panel stays in the frame's
    // list, as its paint at the next idle shows.
    EXPECT_EQ(takeLog(), (std::vector<std::string>{"panel:detached"}));
    hostIdle();
    // The panel lies over the knob in the list: it is drawn again over it.
    EXPECT_EQ(takeLog(), (std::vector<std::string>{"knob:paint", "panel:paint"}));
}

// The focus holder is told first and the click is delivered second, so a widget being edited can
// finish before another one reacts. After the click no widget has the focus.
TEST_F(Framework, FocusIsDroppedBeforeTheNextClickIsHandled) {
    EditorFrame& frame = open();
    LoggingWidget* a = add(frame, {0, 0, 10, 10}, "a", kRed);
    LoggingWidget* b = add(frame, {20, 0, 30, 10}, "b", kBlue);
    exposeAll();
    frame.setFocusWidget(a);
    takeLog();
    click({25, 5});
    EXPECT_EQ(takeLog(), (std::vector<std::string>{"a:dropFocus", "b:click 25,5"}));
    EXPECT_EQ(frame.getFocusWidget(), nullptr);
    click({35, 25});  // no widget there: the focus is dropped all the same
    frame.setFocusWidget(b);
    // Giving the focus to another widget tells the old holder, so b hears of it. The new holder
    // gets no line in the log.
    frame.setFocusWidget(a);
    EXPECT_EQ(takeLog(), (std::vector<std::string>{"b:dropFocus"}));
}

// -1 means "not handled" and lets the search go on. The focus and modal widgets are asked first
// and then met again in the walk from the top of the list, so a key that nobody takes reaches each
// of them twice. 120 is the code of 'x'.
TEST_F(Framework, KeysGoToFocusThenModalThenTheWidgetsFromTheTop) {
    EditorFrame& frame = open();
    LoggingWidget* low = add(frame, {0, 0, 5, 5}, "low", kRed);
    LoggingWidget* high = add(frame, {0, 0, 5, 5}, "high", kRed);
    LoggingWidget* modal = add(frame, {0, 0, 5, 5}, "modal", kRed);
    LoggingWidget* focus = add(frame, {0, 0, 5, 5}, "focus", kRed);
    frame.setModalWidget(modal);
    frame.setFocusWidget(focus);
    takeLog();
    zorvek::KeyCode key{'x', 0, 0};
    EXPECT_EQ(editor->onKeyDown(key), -1);
    EXPECT_EQ(takeLog(), (std::vector<std::string>{"focus:key 120", "modal:key 120", "focus:key 120",
                                                   "modal:key 120", "high:key 120", "low:key 120"}));
    // An answer of 1 from "high" stops the walk there, so "low" is no longer asked.
    high->keyAnswer = 1;
    EXPECT_EQ(editor->onKeyUp(key), 1);
    EXPECT_EQ(takeLog(), (std::vector<std::string>{"focus:keyup 120", "modal:keyup 120", "focus:keyup 120",
                                                   "modal:keyup 120", "high:keyup 120"}));
    // 0 also counts as handled: only -1 passes the key on.
    focus->keyAnswer = 0;
    EXPECT_EQ(editor->onKeyDown(key), 0);
    EXPECT_EQ(takeLog(), (std::vector<std::string>{"focus:key 120"}));
    (void)low;
}

// The list starts with no storage and grows by ten: the first widget makes room for 10 and the
// eleventh raises that to 20.
TEST_F(Framework, WidgetListGrowsInStepsOfTenAndTheFrameReleasesItsWidgets) {
    EditorFrame& frame = open();
    EXPECT_EQ(frame.widgetCapacity(), 0);
    std::vector<LoggingWidget*> made;
    for (int i = 0; i < 11; ++i) made.push_back(add(frame, {i, 0, i + 1, 1}, "w" + std::to_string(i), kRed));
    EXPECT_EQ(frame.widgetCapacity(), 20);
    EXPECT_EQ(frame.widgetCount(), 11);
    EXPECT_EQ(frame.widgetAt(10), made[10]);
    EXPECT_EQ(frame.widgetAt(11), nullptr);
    EXPECT_EQ(frame.widgetAt(-1), nullptr);
    EXPECT_EQ(made[0]->getOwnerFrame(), &frame);
    EXPECT_EQ(made[0]->getEditor(), editor);

    // The extra reference makes the counts below differ. Removing made[2] destroys one widget.
    // Closing releases the other ten but destroys only nine, which makes 10, because made[3] is
    // still held here. Its release brings the total to 11.
    made[3]->retain();  // someone else keeps this one
    EXPECT_TRUE(frame.removeWidget(made[2], true));
    EXPECT_FALSE(frame.isChild(made[2]));
    // Removal closes the gap, so later widgets move down one place and indices kept from before no
    // longer match.
    EXPECT_EQ(frame.widgetAt(2), made[3]);
    EXPECT_EQ(destroyed, 1);
    LoggingWidget stranger({0, 0, 1, 1}, "stranger", kRed, nullptr);
    EXPECT_FALSE(frame.removeWidget(&stranger, false));

    editor->close();
    EXPECT_EQ(editor->getFrame(), nullptr);
    EXPECT_EQ(destroyed, 10);
    EXPECT_EQ(made[3]->useCount(), 1);
    made[3]->release();
    EXPECT_EQ(destroyed, 11);
    EXPECT_TRUE(windows.windows().empty());
}

// The focus holder must hear dropFocus while it is still attached, so that line comes before its
// "detached". With `true` the frame also gives up its references, and the list returns to a
// capacity of 0.
TEST_F(Framework, RemovingAllWidgetsDropsTheFocusFirst) {
    EditorFrame& frame = open();
    LoggingWidget* a = add(frame, {0, 0, 5, 5}, "a", kRed);
    add(frame, {0, 0, 5, 5}, "b", kRed);
    frame.setFocusWidget(a);
    takeLog();
    EXPECT_TRUE(frame.removeAllWidgets(true));
    EXPECT_EQ(takeLog(), (std::vector<std::string>{"a:dropFocus", "a:detached", "b:detached"}));
    EXPECT_EQ(destroyed, 2);
    EXPECT_EQ(frame.widgetCount(), 0);
    EXPECT_EQ(frame.widgetCapacity(), 0);
    EXPECT_EQ(frame.getFocusWidget(), nullptr);
}

// No exposure and no idle call is used: repaintWidget and repaint draw and show at once. A widget
// that is not in the frame is treated like null and repaints the whole frame. The stranger shares
// the log, so a paint of its own would be seen.
TEST_F(Framework, RepaintPaintsNowAWidgetOrTheWholeFrame) {
    EditorFrame& frame = open();
    LoggingWidget* a = add(frame, {0, 0, 5, 5}, "a", kRed);
    add(frame, {10, 0, 15, 5}, "b", kBlue);
    LoggingWidget stranger({0, 0, 1, 1}, "stranger", kGreen, &log);
    takeLog();
    frame.repaintWidget(a);
    EXPECT_EQ(takeLog(), (std::vector<std::string>{"a:paint"}));
    EXPECT_EQ(window().shownPixel(1, 1), kRed);
    frame.repaintWidget(&stranger);
    EXPECT_EQ(takeLog(), (std::vector<std::string>{"a:paint", "b:paint"}));
    editor->repaint(nullptr);
    EXPECT_EQ(takeLog(), (std::vector<std::string>{"a:paint", "b:paint"}));
    EXPECT_EQ(window().shownPixel(20, 20), kGrey);
}

// The window dies before the frame, but the frame and its widgets stay until the editor closes. In
// between, repaint requests and clicks do nothing, and the later close still destroys the widget
// and gives back the use of the window class.
TEST_F(Framework, HostDestroyingItsWindowFirstLeavesTheFrameHarmless) {
    EditorFrame& frame = open();
    LoggingWidget* a = add(frame, {0, 0, 5, 5}, "a", kRed);
    exposeAll();
    windows.destroyParent(parent);
    hostIdle();
    EXPECT_FALSE(frame.isWindowAlive());
    EXPECT_EQ(frame.getParentWindow(), 0u);
    takeLog();
    a->setColour(kGreen);
    hostIdle();
    window().postButtonPress(MouseButton::Left, {1, 1});
    hostIdle();
    EXPECT_TRUE(takeLog().empty());
    editor->close();
    EXPECT_EQ(destroyed, 1);
    EXPECT_TRUE(windows.windows().empty());
    EXPECT_EQ(platform::windowClassUseCount(platform::moduleWindowClassName()), 0);
}

// The frame passes the number on through its editor. The orphan has no editor, so its beginEdit(4)
// leaves no line in the host calls.
TEST_F(Framework, EditRequestsReachTheHostThroughTheEditor) {
    EditorFrame& frame = open();
    frame.beginEdit(3);
    frame.endEdit(3);
    EditorFrame orphan({0, 0, 1, 1}, 0, nullptr);
    orphan.beginEdit(4);
    EXPECT_EQ(hostCalls(), (std::vector<std::string>{"begin 3", "end 3"}));
}

// Opening leaves one update pending, the first idle runs it and clears the request, and the second
// idle finds nothing to do. setParameter asks again, which brings the count to 2.
TEST_F(Framework, IdleRunsThePendingUpdateOnce) {
    editor->open(reinterpret_cast<void*>(parent));  // open asks for an update
    EXPECT_TRUE(editor->isUpdatePending());
    hostIdle();
    hostIdle();
    EXPECT_EQ(editor->updates, 1);
    editor->setParameter(0, 0.5f);
    hostIdle();
    EXPECT_EQ(editor->updates, 2);
}

// A press on a widget that follows the mouse makes it the frame's follower, and control returns to
// the host with the button still down. From then on each idle call carries the drag further, so no
// loop inside the frame blocks the host.
TEST_F(Framework, ADragRunsFromIdleCallsOneEventAtATime) {
    EditorFrame& frame = open();
    LoggingWidget* knob = add(frame, {0, 0, 10, 10}, "knob", kRed);
    add(frame, {20, 0, 30, 10}, "other", kBlue);
    exposeAll();
    takeLog();
    knob->followsMouse = true;
    const int left = platform::kLeftButton, shift = platform::kShiftKey;
    window().setPointer({5, 5});
    window().setButtons(left);
    window().postButtonPress(MouseButton::Left, {5, 5});
    hostIdle();  // returns with the button still held
    EXPECT_EQ(frame.getMouseFollower(), knob);
    EXPECT_EQ(takeLog(), std::vector<std::string>{"knob:click 5,5"});
    window().setButtons(left | shift);
    // The point (7,40) is below both the knob and the 30-pixel window: the follower gets motions
    // wherever the pointer goes.
    window().postPointerMotion({7, 40});
    window().postButtonPress(MouseButton::Right, {25, 5});  // another button during the drag: dropped
    window().postExpose({20, 0, 30, 10});
    knob->setColour(kGreen);
    hostIdle();
    // Exposures and repaints are served during the drag.
    EXPECT_EQ(takeLog(), (std::vector<std::string>{"knob:move 7,40 " + std::to_string(left | shift), "other:paint",
                                                   "knob:paint"}));
    EXPECT_EQ(window().shownPixel(5, 5), kGreen);
    // The buttons are cleared before the release is posted, so the widget hears "up" with a button
    // state of 0.
    window().setButtons(0);
    window().postButtonRelease(MouseButton::Left, {9, 41});
    hostIdle();
    EXPECT_EQ(takeLog(), std::vector<std::string>{"knob:up 9,41 0"});
    EXPECT_EQ(frame.getMouseFollower(), nullptr);
    click({25, 5});  // clicks go through again
    EXPECT_EQ(takeLog(), std::vector<std::string>{"other:click 25,5"});
}

// Nothing ends the drag inside click(), so the knob is still the follower afterwards. The next
// idle sees no button held and ends the drag itself, with "up" at the pointer's place (5,5).
TEST_F(Framework, ADragWhoseReleaseNeverCameEndsOnceTheButtonIsUp) {
    EditorFrame& frame = open();
    LoggingWidget* knob = add(frame, {0, 0, 10, 10}, "knob", kRed);
    knob->followsMouse = true;
    click({5, 5});  // the test's click lets go without a release event
    EXPECT_EQ(frame.getMouseFollower(), knob);
    hostIdle();
    EXPECT_EQ(frame.getMouseFollower(), nullptr);
    EXPECT_EQ(takeLog(), (std::vector<std::string>{"knob:attached", "knob:click 5,5", "knob:up 5,5 0"}));
}

// The button state is recorded when the press is posted. Reading it at the idle call would give 0
// here and lose the Ctrl of a Ctrl-click.
TEST_F(Framework, TheButtonsAndModifiersOfAClickAreThoseOfItsPress) {
    EditorFrame& frame = open();
    LoggingWidget* knob = add(frame, {0, 0, 10, 10}, "knob", kRed);
    // Ctrl and the button were let go before the host's idle call brought the press.
    window().setButtons(platform::kLeftButton | platform::kControlKey);
    window().postButtonPress(MouseButton::Left, {5, 5});
    window().setButtons(0);
    hostIdle();
    EXPECT_EQ(knob->clickButtons, platform::kLeftButton | platform::kControlKey);
}

// The follower hears "up" with a state of 0 although the button is still down, and only then is it
// detached and destroyed. The order matters because a widget must be able to finish its drag while
// it is still part of the frame.
TEST_F(Framework, ClosingTheEditorDuringADragEndsTheDragFirst) {
    EditorFrame& frame = open();
    LoggingWidget* knob = add(frame, {0, 0, 10, 10}, "knob", kRed);
    knob->followsMouse = true;
    window().setPointer({5, 5});
    window().setButtons(platform::kLeftButton);
    window().postButtonPress(MouseButton::Left, {5, 5});
    hostIdle();
    ASSERT_EQ(frame.getMouseFollower(), knob);
    takeLog();
    editor->close();
    EXPECT_EQ(editor->getFrame(), nullptr);
    EXPECT_EQ(destroyed, 1);
    EXPECT_EQ(takeLog(), (std::vector<std::string>{"knob:up 5,5 0", "knob:detached"}));
    editor->close();  // and again: nothing
    hostIdle();
    EXPECT_EQ(destroyed, 1);
}

// Removal ends the drag before it detaches the widget and clears the follower. Without that, the
// motion posted afterwards would be sent to a destroyed widget.
TEST_F(Framework, AWidgetThatLeavesTheFrameDuringADragHearsItEndAndGoes) {
    EditorFrame& frame = open();
    LoggingWidget* knob = add(frame, {0, 0, 10, 10}, "knob", kRed);
    knob->followsMouse = true;
    window().setPointer({5, 5});
    window().setButtons(platform::kLeftButton);
    window().postButtonPress(MouseButton::Left, {5, 5});
    hostIdle();
    takeLog();
    EXPECT_TRUE(frame.removeWidget(knob, true));
    EXPECT_EQ(destroyed, 1);
    EXPECT_EQ(takeLog(), (std::vector<std::string>{"knob:up 5,5 0", "knob:detached"}));
    window().postPointerMotion({6, 6});
    hostIdle();
    EXPECT_TRUE(takeLog().empty());
}

// With busyFor at 3 the widget is called three times: once in the idle inside click() and once in
// each of the two after it. The press that came meanwhile is thrown away, not kept for later, so
// "other" logs only the second click.
TEST_F(Framework, ABusyWidgetIsCalledAtEachIdleUntilItIsDone) {
    EditorFrame& frame = open();
    LoggingWidget* menu = add(frame, {0, 0, 10, 10}, "menu", kRed);
    add(frame, {20, 0, 30, 10}, "other", kBlue);
    takeLog();
    menu->busyFor = 3;
    frame.keepBusy(menu);
    click({25, 5});  // waits for nobody while the widget is busy: dropped
    hostIdle();
    hostIdle();
    EXPECT_EQ(takeLog(), (std::vector<std::string>{"menu:idle", "menu:idle", "menu:idle"}));
    EXPECT_EQ(frame.getBusyWidget(), nullptr);
    click({25, 5});
    EXPECT_EQ(takeLog(), std::vector<std::string>{"other:click 25,5"});
    // Closed while busy: told so, and gone.
    menu->busyFor = 5;
    frame.keepBusy(menu);
    // The busy widget is told of the cancellation before the frame detaches its widgets, so it can
    // wind up while still attached.
    editor->close();
    EXPECT_EQ(takeLog(), (std::vector<std::string>{"menu:cancelled", "menu:detached", "other:detached"}));
}

// The search goes from the top and skips "glass", which is unclickable. "above" is asked and
// declines, so "below" is asked next. The log line gives the kind (0 for files), the number of
// names and the names.
TEST_F(Framework, DropsGoToTheTopmostClickableWidgetUnderThePoint) {
    EditorFrame& frame = open();
    LoggingWidget* below = add(frame, {0, 0, 20, 20}, "below", kRed);
    LoggingWidget* above = add(frame, {0, 0, 10, 10}, "above", kBlue);
    add(frame, {0, 0, 5, 5}, "glass", kGreen)->setClickable(false);
    below->acceptsDrops = true;
    takeLog();
    const char* names[] = {"/tmp/x"};
    EXPECT_TRUE(frame.acceptDrop(names, 1, zorvek::kDropFiles, {3, 3}));
    EXPECT_EQ(takeLog(), (std::vector<std::string>{"above:drop 0 1 /tmp/x", "below:drop 0 1 /tmp/x"}));
    above->acceptsDrops = true;
    EXPECT_TRUE(frame.acceptDrop(names, 1, zorvek::kDropFiles, {10, 10}));
    EXPECT_EQ(takeLog(), (std::vector<std::string>{"above:drop 0 1 /tmp/x"}));
    EXPECT_FALSE(frame.acceptDrop(names, 1, zorvek::kDropFiles, {30, 25}));

    // Not while a widget is modal or has the focus.
    frame.setFocusWidget(above);
    EXPECT_FALSE(frame.acceptDrop(names, 1, zorvek::kDropFiles, {3, 3}));
    // The focus is taken away first, so that the next refusal can only come from the modal state.
    frame.setFocusWidget(nullptr);
    frame.setModalWidget(above);
    EXPECT_FALSE(frame.acceptDrop(names, 1, zorvek::kDropFiles, {3, 3}));
    const std::vector<std::string> seen = takeLog();
    // The blank after "drop" matters: the log also holds a "dropFocus" line, which a search for
    // "drop" alone would match.
    EXPECT_TRUE(std::none_of(seen.begin(), seen.end(), [](const std::string& s) { return s.find("drop ") != s.npos; }));
}

// When the data holds both text and files, the text is delivered and the files are left out. The
// count for text is 6 for the five letters of "hello", one more for the closing zero. Ctrl makes
// the effect Copy, and without it the effect is Move.
TEST_F(Framework, WindowDropsPassTheReceiversRules) {
    EditorFrame& frame = open();
    LoggingWidget* target = add(frame, {0, 0, 40, 30}, "target", kRed);
    target->acceptsDrops = true;
    takeLog();
    platform::DropData text;
    text.text = "hello";
    text.files = {"/ignored"};
    window().postDrop({true, true}, text, {4, 4}, platform::kControlKey);
    hostIdle();
    EXPECT_EQ(window().lastDropEffect(), platform::DropEffect::Copy);
    EXPECT_EQ(takeLog(), (std::vector<std::string>{"target:drop 1 6 hello"}));

    platform::DropData files;
    files.files = {"/a", "/b"};
    window().postDrop({false, true}, files, {4, 4});
    hostIdle();
    EXPECT_EQ(window().lastDropEffect(), platform::DropEffect::Move);
    EXPECT_EQ(takeLog(), (std::vector<std::string>{"target:drop 0 2 /a /b"}));

    // A drag of something else is refused and delivers nothing.
    window().postDrop({false, false}, files, {4, 4});
    hostIdle();
    EXPECT_EQ(window().lastDropEffect(), platform::DropEffect::Refused);
    EXPECT_TRUE(takeLog().empty());
}

// dragEnter stores whether the offer is usable, so after a refused one even Ctrl in dragOver
// cannot turn it into a copy. For a usable offer the effect follows the keys of the current call:
// Copy with Ctrl on entering becomes Move once Ctrl is let go.
TEST(DropReceiverRules, EffectsFollowTheOfferAndCtrl) {
    DropReceiver receiver(nullptr);
    EXPECT_EQ(receiver.dragEnter({false, false}, 0), platform::DropEffect::Refused);
    EXPECT_EQ(receiver.dragOver(platform::kControlKey), platform::DropEffect::Refused);
    EXPECT_EQ(receiver.dragEnter({true, false}, 0), platform::DropEffect::Move);
    EXPECT_EQ(receiver.dragEnter({false, true}, platform::kControlKey), platform::DropEffect::Copy);
    EXPECT_EQ(receiver.dragOver(0), platform::DropEffect::Move);
    platform::DropData data;
    data.text = "x";
    EXPECT_TRUE(receiver.drop(data, {0, 0}));  // success even without a frame
}

// Works on real files, since resolving needs real links: each test gets a fresh directory with one
// empty target file in it, and link() adds links beside it.
class Shortcuts : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp writes the chosen name over the X characters, so this has to be a writable array
        // and not a pointer to a literal.
        char pattern[] = "/tmp/vosk-drop-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        dir = pattern;
        target = dir + "/song.wav";
        std::FILE* f = std::fopen(target.c_str(), "w");
        ASSERT_NE(f, nullptr);
        std::fclose(f);
    }
    // The links and the file go first because rmdir removes only an empty directory. unlink takes
    // away the link itself, never what it points to.
    void TearDown() override {
        for (const std::string& p : made) unlink(p.c_str());
        unlink(target.c_str());
        rmdir(dir.c_str());
    }
    // `to` is stored in the link as it stands: it may be relative, which then counts from the
    // link's own folder, or name a file that does not exist. The path is noted so that TearDown
    // can remove it.
    std::string link(const std::string& name, const std::string& to) {
        const std::string path = dir + "/" + name;
        EXPECT_EQ(symlink(to.c_str(), path.c_str()), 0);
        made.push_back(path);
        return path;
    }
    std::string dir, target;
    std::vector<std::string> made;
};

TEST_F(Shortcuts, LinksNamedLikeShortcutsAreResolvedAndOthersHandedOn) {
    const std::string lower = link("song.lnk", target);
    const std::string upper = link("SONG.LNK", "song.wav");  // relative to its folder
    const std::string mixed = link("Song.Lnk", target);
    const std::string plain = link("song", target);          // no extension
    const std::string longer = link("song.lnkx", target);    // extension only begins with lnk
    const std::string broken = link("gone.lnk", dir + "/missing");
    EXPECT_EQ(DropReceiver::resolveShortcut(lower), target);
    EXPECT_EQ(DropReceiver::resolveShortcut(upper), target);
    EXPECT_EQ(DropReceiver::resolveShortcut(mixed), target);
    EXPECT_EQ(DropReceiver::resolveShortcut(plain), plain);
    EXPECT_EQ(DropReceiver::resolveShortcut(longer), longer);
    EXPECT_EQ(DropReceiver::resolveShortcut(broken), broken);
    EXPECT_EQ(DropReceiver::resolveShortcut(target), target);  // not a link
    EXPECT_EQ(DropReceiver::resolveShortcut(dir + "/file.lnk"), dir + "/file.lnk");  // no such file
    EXPECT_EQ(DropReceiver::resolveShortcut(""), "");
}

// Sets up its own window system, as this fixture has none, and calls the receiver directly instead
// of posting a drop to the window.
TEST_F(Shortcuts, DroppedShortcutsReachTheWidgetsResolved) {
    platform::HeadlessWindowSystem windows;
    platform::useWindowSystem(&windows);
    std::vector<std::string> log;
    {
        // The inner block makes the frame and its widget go while the window system is still
        // installed. The log is declared outside it because the widget writes to it until it is
        // destroyed.
        EditorFrame frame({0, 0, 10, 10}, windows.makeParent(), nullptr);
        auto* w = new LoggingWidget({0, 0, 10, 10}, "w", kRed, &log);
        w->acceptsDrops = true;
        frame.addWidget(w);
        DropReceiver receiver(&frame);
        platform::DropData data;
        data.files = {link("a.LNK", target), target};
        EXPECT_TRUE(receiver.drop(data, {1, 1}));
    }
    platform::useWindowSystem(nullptr);
    EXPECT_EQ(log[1], "w:drop 0 2 " + target + " " + target);
}

// A new picture starts with one user, its maker. White is the key colour unless another is set,
// and there is no mask until a keyed draw needs one.
TEST(Pictures, LoadByNumberAndCountTheirUsers) {
    Picture* picture = new Picture(kResources, 7);
    EXPECT_EQ(picture->getResourceId(), 7);
    EXPECT_EQ(picture->getWidth(), 4);
    EXPECT_EQ(picture->getHeight(), 2);
    EXPECT_EQ(picture->useCount(), 1);
    EXPECT_EQ(picture->getTransparentColour(), platform::kWhite);
    EXPECT_EQ(picture->getMask(), nullptr);
    picture->retain();
    picture->release();
    EXPECT_EQ(picture->useCount(), 1);
    picture->release();  // deleted here (the sanitizer build sees a double free otherwise)
}

// An unknown number gives a picture of 0 by 0 and not a failure, so both kinds of draw must leave
// the canvas black and make no mask.
TEST(Pictures, MissingResourceIsEmptyAndDrawsNothing) {
    Picture* picture = new Picture(kResources, 99);
    EXPECT_EQ(picture->getWidth(), 0);
    EXPECT_EQ(picture->getHeight(), 0);
    zorvek::OffscreenCanvas canvas(nullptr, 4, 4, platform::kBlack);
    picture->drawPicture(canvas, {0, 0, 4, 4}, {0, 0});
    picture->drawPictureTransparent(canvas, {0, 0, 4, 4}, {0, 0});
    EXPECT_EQ(canvas.getImage().pixel(1, 1), 0u);
    EXPECT_EQ(picture->getMask(), nullptr);
    picture->release();
}

TEST(Pictures, PlainAndKeyedDrawsFromAnOffsetInThePicture) {
    Picture* picture = new Picture(kResources, 7);
    zorvek::OffscreenCanvas canvas(nullptr, 5, 3, platform::Colour::fromPixel(kGreen));
    EXPECT_EQ(canvas.getImage().pixel(0, 0), kGreen);
    EXPECT_EQ(canvas.getImage().pixel(2, 1), kGreen);  // filled, not only outlined
    // The last argument is the place in the picture that lands on the rectangle's top left corner.
    // From (2,0), canvas (0,0) takes picture (2,0), which is grey, and canvas (1,1) takes picture
    // (3,1), which is blue.
    picture->drawPicture(canvas, {0, 0, 2, 2}, {2, 0});
    EXPECT_EQ(canvas.getImage().pixel(0, 0), kGrey);
    EXPECT_EQ(canvas.getImage().pixel(0, 1), 0xFFFFFFu);
    EXPECT_EQ(canvas.getImage().pixel(1, 1), kBlue);

    // Keyed: the white pixels leave the canvas as it was.
    picture->drawPictureTransparent(canvas, {1, 1, 5, 3}, {0, 0});
    const platform::ColourKeyMask* mask = picture->getMask();
    ASSERT_NE(mask, nullptr);
    const platform::PixelSurface& image = canvas.getImage();
    EXPECT_EQ(image.pixel(1, 1), kGrey);
    EXPECT_EQ(image.pixel(1, 2), kGreen);  // key pixel at (0, 1) of the picture
    EXPECT_EQ(image.pixel(2, 2), kRed);
    EXPECT_EQ(image.pixel(3, 2), kGreen);
    EXPECT_EQ(image.pixel(4, 2), kBlue);
    EXPECT_EQ(picture->getImage().pixel(0, 1), 0xFFFFFFu);  // the picture is unchanged

    // The mask is made once and kept for later draws.
    picture->drawPictureTransparent(canvas, {0, 0, 4, 2}, {0, 0});
    EXPECT_EQ(picture->getMask(), mask);
    // A new key makes a new mask: grey is now left out, white drawn.
    picture->setTransparentColour(platform::Colour::fromPixel(kGrey));
    // The canvas starts black, so a grey pixel left out by the new key reads as 0, while the white
    // pixel at (0,1), no longer the key, is drawn.
    zorvek::OffscreenCanvas second(nullptr, 4, 2, platform::kBlack);
    picture->drawPictureTransparent(second, {0, 0, 4, 2}, {0, 0});
    EXPECT_EQ(second.getImage().pixel(0, 0), 0u);
    EXPECT_EQ(second.getImage().pixel(0, 1), 0xFFFFFFu);
    picture->release();
}

TEST(Canvases, OffscreenImageCopiesToAnotherCanvasInOneBlock) {
    zorvek::OffscreenCanvas from(nullptr, 3, 3, platform::Colour::fromPixel(kRed));
    from.setFillColour(platform::Colour::fromPixel(kBlue));
    // Right and bottom are outside the rectangle for drawing, so this colours the single pixel
    // (1,1). Copied to (1,1) of the other canvas, it ends up at (2,2).
    from.fillRect({1, 1, 2, 2});
    zorvek::OffscreenCanvas to(nullptr, 4, 4, platform::kBlack);
    to.setClip({0, 0, 3, 4});
    from.copyTo(to, {1, 1, 4, 4}, {0, 0});
    EXPECT_EQ(to.getImage().pixel(0, 0), 0u);
    EXPECT_EQ(to.getImage().pixel(1, 1), kRed);
    EXPECT_EQ(to.getImage().pixel(2, 2), kBlue);
    EXPECT_EQ(to.getImage().pixel(3, 3), 0u);  // outside the clip
    // The clip has to be widened again, or the frame's corner at (3,3) would be cut off like the
    // copy before it. frameRect draws only the outline, so the blue at (2,2) stays.
    to.setClip({0, 0, 4, 4});
    to.setFrameColour(platform::Colour::fromPixel(kGreen));
    to.frameRect({0, 0, 4, 4});
    EXPECT_EQ(to.getImage().pixel(3, 3), kGreen);
    EXPECT_EQ(to.getImage().pixel(2, 2), kBlue);
    EXPECT_EQ(to.getMouseButtons(), 0);  // no window to ask
}

// Unlike fillRect, these tests count the right and bottom edges as inside: (20,20) is contained
// and an area that starts at 20 overlaps, while 21 is the first value outside.
TEST(Widgets, OverlapAndContainmentIncludeTheEdges) {
    LoggingWidget w({10, 10, 20, 20}, "w", 0, nullptr);
    EXPECT_TRUE(w.contains({20, 20}));
    EXPECT_TRUE(w.contains({10, 10}));
    EXPECT_FALSE(w.contains({21, 15}));
    EXPECT_TRUE(w.overlaps({20, 20, 30, 30}));
    EXPECT_TRUE(w.overlaps({0, 0, 10, 10}));
    EXPECT_FALSE(w.overlaps({21, 0, 30, 30}));
    EXPECT_FALSE(w.overlaps({0, 0, 9, 30}));
    Rect area;
    w.getClickArea(area);
    EXPECT_EQ(area, (Rect{10, 10, 20, 20}));
    EXPECT_FALSE(w.needsRepaint());
    // Moving the widget asks for a repaint but leaves the click area where it was. Code that moves
    // a widget has to set the click area as well if clicks should follow.
    w.setBounds({0, 0, 5, 5});
    EXPECT_TRUE(w.needsRepaint());
    w.getClickArea(area);
    EXPECT_EQ(area, (Rect{10, 10, 20, 20}));  // stored, not followed
    EXPECT_EQ(w.getEditor(), nullptr);
    EXPECT_TRUE(w.isClickable());
    EXPECT_FALSE(w.isTransparent());
}

// The first release only lowers the count from 2 to 1; the second reaches 0 and deletes the
// widget, so `w` must not be used after it.
TEST(Widgets, LastReleaseDestroys) {
    int destroyed = 0;
    auto* w = new LoggingWidget({0, 0, 1, 1}, "w", 0, nullptr, &destroyed);
    w->retain();
    EXPECT_EQ(w->useCount(), 2);
    w->release();
    EXPECT_EQ(destroyed, 0);
    w->release();
    EXPECT_EQ(destroyed, 1);
}

}  // namespace
