// On the X server that scripts/run-tests starts: finding this process's main
// window, and the message box as a real dialog of that window, dismissed
// with the keyboard and the mouse as a user would.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <thread>

#include "platform/application_window.h"
#include "platform/headless_window.h"
#include "platform/message_dialog.h"
#include "tests/platform/x11_test_display.h"

// After our headers: Xlib's macros (None, ...) would clash with their names.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>
#include <unistd.h>

namespace {

using namespace platform;

constexpr int kPatience = 500;
// Rounds of the modal loop (about 10 ms each) after which a box that is still
// up is closed through the window manager's protocol, so a failing test ends.
constexpr int kRoundLimit = 1000;

// Given both to the box on the screen and to the one drawn in memory, whose pixels are compared,
// so the two must use the same text.
const std::string kEngineMessage =
    "The engine couldn't be linked, probably because another instance of it is already running, or because it "
    "hasn't been installed properly.";

// Builds the windows the search has to judge, through the test's own connection and with this
// process's id by default. Each window in `made` must still exist at TearDown, so a test that
// destroys one takes it out of the list first; destroying it twice would be a BadWindow error.
class X11Desktop : public x11_test::DisplayTest {
protected:
    void SetUp() override {
        x11_test::DisplayTest::SetUp();
        if (!host) return;
        // Saved before a test changes it, since the known window is kept outside the fixture and
        // would carry over into the next test.
        previousApplicationWindow = applicationWindow();
    }
    void TearDown() override {
        if (host) {
            setApplicationWindow(previousApplicationWindow);
            // The root window outlives the test, and a list left on it could steer the search in
            // the next one.
            XDeleteProperty(host, DefaultRootWindow(host), atom("_NET_CLIENT_LIST"));
            for (::Window w : made) XDestroyWindow(host, w);
        }
        x11_test::DisplayTest::TearDown();
    }
    // False creates the atom when the server does not have it yet, so a name no client has used
    // still yields a usable atom.
    Atom atom(const char* name) { return XInternAtom(host, name, False); }

    // Filled in by position in the tests, so the order of the members matters: `{4242}` sets just
    // the pid, `{long(getpid()), main}` also the owner. A new member belongs at the end.
    struct Made {
        // Xlib takes 32-bit property data as an array of long, even where long has 64 bits, so an
        // int here would be read past its end. Zero leaves the property out.
        long pid = long(getpid());
        ::Window transientFor = 0;
        bool overrideRedirect = false;
        const char* type = nullptr;
        bool map = true;
        const char* machine = nullptr;
        // Edges, not a size: 1100 - 300 by 800 - 200 gives 800 × 600 with its middle at (700,
        // 500), which the centring tests expect.
        Rect area{300, 200, 1100, 800};
    };
    ::Window makeWindow(const Made& how) {
        XSetWindowAttributes attributes{};
        attributes.override_redirect = how.overrideRedirect;
        attributes.background_pixel = 0x202020;
        const ::Window w = XCreateWindow(host, DefaultRootWindow(host), how.area.left, how.area.top,
                                         unsigned(how.area.width()), unsigned(how.area.height()), 0, CopyFromParent,
                                         InputOutput, CopyFromParent, CWOverrideRedirect | CWBackPixel, &attributes);
        if (how.pid)
            XChangeProperty(host, w, atom("_NET_WM_PID"), XA_CARDINAL, 32, PropModeReplace,
                            reinterpret_cast<const unsigned char*>(&how.pid), 1);
        if (how.transientFor) XSetTransientForHint(host, w, how.transientFor);
        if (how.type) {
            const Atom type = atom(how.type);
            XChangeProperty(host, w, atom("_NET_WM_WINDOW_TYPE"), XA_ATOM, 32, PropModeReplace,
                            reinterpret_cast<const unsigned char*>(&type), 1);
        }
        if (how.machine)
            XChangeProperty(host, w, XA_WM_CLIENT_MACHINE, XA_STRING, 8, PropModeReplace,
                            reinterpret_cast<const unsigned char*>(how.machine), int(std::strlen(how.machine)));
        if (how.map) XMapWindow(host, w);
        // The server must have handled the requests before the code under test looks at the
        // window, as Xlib otherwise keeps them in its buffer.
        XSync(host, False);
        made.push_back(w);
        return w;
    }
    std::string thisMachine() {
        char name[256] = {};
        // One byte less than the buffer keeps a zero at the end, because a name that is cut short
        // need not be terminated.
        gethostname(name, sizeof name - 1);
        return name;
    }
    ::Window transientOf(::Window owner) {
        ::Window root = 0, parent = 0, *children = nullptr;
        unsigned int count = 0;
        ::Window found = 0;
        // XQueryTree lists children from the bottom of the stack to the top, and a later match
        // overwrites an earlier one, so the topmost dialog of the owner is returned, or 0 when
        // there is none.
        if (XQueryTree(host, DefaultRootWindow(host), &root, &parent, &children, &count))
            for (unsigned int i = 0; i < count; ++i) {
                ::Window t = 0;
                if (XGetTransientForHint(host, children[i], &t) && t == owner) found = children[i];
            }
        if (children) XFree(children);
        return found;
    }
    // Reads at most 16 atoms. A window without the property, or with one of another type, gives an
    // empty list.
    std::vector<Atom> atomsOf(::Window w, const char* property) {
        Atom type = None;
        int format = 0;
        unsigned long count = 0, after = 0;
        unsigned char* data = nullptr;
        std::vector<Atom> result;
        // Success alone does not mean the property is there: a missing one also succeeds, with
        // format 0. Items of format 32 arrive as one unsigned long each, whatever its width.
        if (XGetWindowProperty(host, w, atom(property), 0, 16, False, XA_ATOM, &type, &format, &count, &after,
                               &data) == Success &&
            data && format == 32)
            for (unsigned long i = 0; i < count; ++i) result.push_back(Atom(reinterpret_cast<unsigned long*>(data)[i]));
        // Outside the condition above, because Xlib may hand back a buffer even when the format or
        // the type did not match.
        if (data) XFree(data);
        return result;
    }
    // IsViewable asks more than being mapped: the ancestors must be mapped too. A failed query
    // counts as not viewable.
    bool viewable(::Window w) {
        XWindowAttributes a{};
        return XGetWindowAttributes(host, w, &a) && a.map_state == IsViewable;
    }
    // The server treats these as real key strokes and sends them to whatever window has the focus,
    // not to a chosen one, so callers wait until the box is focused.
    void tapKey(KeySym symbol) {
        const KeyCode code = XKeysymToKeycode(host, symbol);
        XTestFakeKeyEvent(host, code, True, CurrentTime);
        XTestFakeKeyEvent(host, code, False, CurrentTime);
        XSync(host, False);
    }
    // A top-level dialog window that belongs to no other.
    ::Window dialogAlone() {
        ::Window root = 0, parent = 0, *children = nullptr;
        unsigned int count = 0;
        ::Window box = 0;
        if (XQueryTree(host, DefaultRootWindow(host), &root, &parent, &children, &count))
            for (unsigned int i = 0; i < count; ++i) {
                ::Window t = 0;
                // The type list must be exactly the one dialog atom. XGetTransientForHint returns
                // zero when the hint is missing, which is what marks a box without an owner.
                if (atomsOf(children[i], "_NET_WM_WINDOW_TYPE") == std::vector<Atom>{atom("_NET_WM_WINDOW_TYPE_DIALOG")} &&
                    !XGetTransientForHint(host, children[i], &t) && viewable(children[i]))
                    box = children[i];
            }
        if (children) XFree(children);
        return box;
    }
    // Sends the message a window manager would send for its close button. With an empty event mask
    // it goes to the client that created the window, so no manager has to be running.
    void closeThroughTheWindowManager(::Window w) {
        XEvent close{};
        close.xclient.type = ClientMessage;
        close.xclient.window = w;
        close.xclient.message_type = atom("WM_PROTOCOLS");
        close.xclient.format = 32;
        close.xclient.data.l[0] = long(atom("WM_DELETE_WINDOW"));
        XSendEvent(host, w, False, NoEventMask, &close);
        XSync(host, False);
    }

    // In order of creation; tests pick windows by index, so an extra makeWindow call shifts what
    // they refer to.
    std::vector<::Window> made;
    NativeWindow previousApplicationWindow = 0;
};

// Each decoy differs from the main window in one respect. They are created both before and after
// it, so taking simply the first or the last window would fail.
TEST_F(X11Desktop, TheApplicationWindowIsOurTopLevelWindowThatBelongsToNoOther) {
    makeWindow({4242});                                    // another process's
    const ::Window main = makeWindow({});
    makeWindow({long(getpid()), main});                   // our dialog
    makeWindow({long(getpid()), 0, true});                // our popup
    makeWindow({long(getpid()), 0, false, "_NET_WM_WINDOW_TYPE_UTILITY"});
    makeWindow({long(getpid()), 0, false, nullptr, true, "some-other-machine"});
    EXPECT_EQ(findApplicationWindow(), NativeWindow(main));

    EXPECT_TRUE(isApplicationWindow(main));
    // Index 2 is the third window made, the dialog that is transient for main.
    EXPECT_FALSE(isApplicationWindow(made[2]));
}

TEST_F(X11Desktop, TheKnownWindowIsKeptUntilItGoes) {
    // Starts with nothing known, so the first discovery has to search.
    setApplicationWindow(0);
    const ::Window main = makeWindow({});
    EXPECT_EQ(discoverApplicationWindow(), NativeWindow(main));
    EXPECT_EQ(applicationWindow(), NativeWindow(main));
    // Another that would qualify later does not replace it...
    const ::Window later = makeWindow({});
    EXPECT_EQ(discoverApplicationWindow(), NativeWindow(main));
    // ...until it is destroyed.
    XDestroyWindow(host, main);
    // main was the first window made here, so it is at the front; left in, TearDown would destroy
    // it again.
    made.erase(made.begin());
    XSync(host, False);
    EXPECT_FALSE(isApplicationWindow(main));
    EXPECT_EQ(discoverApplicationWindow(), NativeWindow(later));
    // A stored id that names no window must be noticed and replaced, just like that of a destroyed
    // one.
    setApplicationWindow(0x77);  // no window at all
    EXPECT_EQ(discoverApplicationWindow(), NativeWindow(later));
}

TEST_F(X11Desktop, AShownWindowIsPreferredAndNamingOurMachineIsFine) {
    // The unmapped window is made first and is accepted while it is alone, which shows that being
    // mapped is a preference and not a condition.
    const ::Window hidden = makeWindow({long(getpid()), 0, false, nullptr, false});
    EXPECT_EQ(findApplicationWindow(), NativeWindow(hidden));
    // Needs a name of its own: makeWindow gets a bare pointer into the string, which has to stay
    // alive during the call.
    const std::string machine = thisMachine();
    const ::Window shown = makeWindow({long(getpid()), 0, false, "_NET_WM_WINDOW_TYPE_NORMAL", true, machine.c_str()});
    EXPECT_EQ(findApplicationWindow(), NativeWindow(shown));
}

TEST_F(X11Desktop, AWindowManagersClientListIsFollowedInItsOrder) {
    const ::Window first = makeWindow({});
    const ::Window second = makeWindow({});
    const ::Window other = makeWindow({4242});
    // A manager lists them oldest first; here the second one is said to be older.
    const unsigned long listed[] = {other, second, first};
    XChangeProperty(host, DefaultRootWindow(host), atom("_NET_CLIENT_LIST"), XA_WINDOW, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(listed), 3);
    XSync(host, False);
    // `other` leads the list but has pid 4242 and is skipped; `second` comes next and wins over
    // `first`, although it was created later.
    EXPECT_EQ(findApplicationWindow(), NativeWindow(second));
}

TEST_F(X11Desktop, ClientsInsideFramesAreFound) {
    // A reparenting manager without a client list: the client carries WM_STATE inside its frame.
    const ::Window frame = makeWindow({0});
    // A child of the frame, not of the root, so looking at top-level windows alone would miss it.
    // It is not put into `made`, as destroying the frame destroys it too.
    const ::Window client = XCreateSimpleWindow(host, frame, 0, 20, 400, 300, 0, 0, 0);
    const long pid = long(getpid());
    XChangeProperty(host, client, atom("_NET_WM_PID"), XA_CARDINAL, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(&pid), 1);
    const long state[2] = {NormalState, 0};
    XChangeProperty(host, client, atom("WM_STATE"), atom("WM_STATE"), 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(state), 2);
    XMapWindow(host, client);
    XSync(host, False);
    EXPECT_EQ(findApplicationWindow(), NativeWindow(client));
}

TEST_F(X11Desktop, NoneOfOursMeansNone) {
    makeWindow({4242});
    EXPECT_EQ(findApplicationWindow(), 0u);
}

TEST(X11DesktopGone, WithoutADisplayThereIsNoApplicationWindow) {
    const char* display = std::getenv("DISPLAY");
    // Copied, since the pointer from getenv may no longer be valid once the variable is removed.
    const std::string saved = display ? display : "";
    unsetenv("DISPLAY");
    EXPECT_EQ(findApplicationWindow(), 0u);
    // Later tests in this process need the variable to reach the server. If it was not set before,
    // it stays unset.
    if (display) setenv("DISPLAY", saved.c_str(), 1);
}

// Plays the user between the idle calls that move the box on: once the box
// is up and has the keyboard, `act` runs once; checks on the way are the test's.
struct User {
    // Returns 0 while the box is not up yet; round() then asks again, and keeps the first window
    // it gets.
    std::function<::Window()> findBox;
    // Asked once per round until it returns true, and not after `act` has run, so it may do checks
    // that take several tries.
    std::function<bool(::Window)> ready;
    std::function<void(::Window)> act;
    std::function<void(::Window)> giveUp;
    ::Window box = 0;
    int rounds = 0;
    bool acted = false;
    void round() {
        ++rounds;
        if (!box) box = findBox();
        if (box && !acted && ready(box)) {
            // Set before the call, so the action is counted as started and cannot run a second
            // time.
            acted = true;
            act(box);
        }
        // Compared with == so that the box is asked to close once, not again in later rounds.
        if (rounds == kRoundLimit && box) giveUp(box);
    }
};

// Adds a main window, registered as the application window, and a default user who acts on a box
// that is transient for it. Tests replace `findBox`, `ready` or `act` before calling present().
class X11MessageBox : public X11Desktop {
protected:
    void SetUp() override {
        X11Desktop::SetUp();
        if (!host) return;
        owner = makeWindow({});
        setApplicationWindow(owner);
        user.findBox = [this] { return transientOf(owner); };
        // Being visible is not enough: fake keys go to the focused window, and a key sent too
        // early would miss the box.
        user.ready = [this](::Window box) {
            ::Window focus = 0;
            int revert = 0;
            XGetInputFocus(host, &focus, &revert);
            return viewable(box) && focus == box;
        };
        user.giveUp = [this](::Window box) {
            // A non-fatal failure, so the lambda goes on to close the box and the loop can end.
            ADD_FAILURE() << "the box was still up after " << kRoundLimit << " rounds";
            closeThroughTheWindowManager(box);
        };
    }
    // Shows the box, which returns at once, then gives it idle calls as a
    // host does, the user acting between them, until it is dismissed.
    void present(DialogPresenter& presenter, const std::string& caption, const std::string& text, MessageIcon icon) {
        presenter.present(caption, text, icon);
        // The limit is inclusive: after giveUp in round 1000 the presenter gets two more idle
        // calls in which to handle the close request, then the loop stops even if the box is still
        // up.
        while (presenter.idle() && user.rounds <= kRoundLimit) {
            user.round();
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
    }
    // No window of ours is shown any more.
    void withoutTheOwner() {
        XDestroyWindow(host, owner);
        // The owner must still be in `made`, as erasing the end iterator is undefined; call this
        // once per test.
        made.erase(std::find(made.begin(), made.end(), owner));
        XSync(host, False);
        owner = 0;
    }
    ::Window owner = 0;
    User user;
};

TEST_F(X11MessageBox, ReturnClosesAModalDialogOfTheApplicationWindow) {
    std::vector<Atom> type, state;
    std::string title;
    XWindowAttributes where{};
    int x = 0, y = 0;
    // Runs while the box is up, which is the one time its properties can be read. They are kept in
    // the test's variables and checked after the box has gone.
    user.act = [&](::Window box) {
        type = atomsOf(box, "_NET_WM_WINDOW_TYPE");
        state = atomsOf(box, "_NET_WM_STATE");
        char* name = nullptr;
        if (XFetchName(host, box, &name) && name) {
            title = name;
            XFree(name);
        }
        ::Window child = 0;
        XGetWindowAttributes(host, box, &where);
        // The attributes give a position relative to the parent; translating the box's own origin
        // gives it relative to the screen.
        XTranslateCoordinates(host, box, DefaultRootWindow(host), 0, 0, &x, &y, &child);
        tapKey(XK_Return);
    };
    DialogPresenter presenter;
    present(presenter, "Error", kEngineMessage, MessageIcon::Error);
    ASSERT_TRUE(user.acted);
    // Reaching the limit would mean that giveUp closed the box, not the Return key.
    EXPECT_LT(user.rounds, kRoundLimit);
    EXPECT_EQ(type, (std::vector<Atom>{atom("_NET_WM_WINDOW_TYPE_DIALOG")}));
    EXPECT_EQ(state, (std::vector<Atom>{atom("_NET_WM_STATE_MODAL")}));
    EXPECT_EQ(title, "Error");
    // In the middle of the application window (300, 200, 800 × 600).
    EXPECT_NEAR(x + where.width / 2, 700, 1);
    EXPECT_NEAR(y + where.height / 2, 500, 1);
    EXPECT_EQ(transientOf(owner), 0u);  // gone once dismissed
}

TEST_F(X11MessageBox, AnOwnerThatIsGoneLeavesTheBoxOnItsOwn) {
    withoutTheOwner();
    const ::Window gone = makeWindow({});
    // Taken out of the list before it is destroyed, so that TearDown leaves it alone.
    made.pop_back();
    XDestroyWindow(host, gone);
    XSync(host, False);
    setApplicationWindow(gone);
    // Accepts a box tied to the dead window as well, so that this mistake shows up in the check of
    // `transient` and not as a box that is never found.
    user.findBox = [&] { return transientOf(gone) ? transientOf(gone) : dialogAlone(); };
    ::Window transient = 1;
    user.act = [&](::Window box) {
        // `transient` starts at 1, so the 0 expected below proves that the action ran and found no
        // hint.
        if (!XGetTransientForHint(host, box, &transient)) transient = 0;
        tapKey(XK_Escape);
    };
    DialogPresenter presenter;
    ::testing::internal::CaptureStderr();
    present(presenter, "Error", "Its owner went away.", MessageIcon::Error);
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");  // a box, not the fallback
    EXPECT_TRUE(user.acted);
    EXPECT_EQ(transient, 0u);
}

TEST_F(X11MessageBox, AnUnmappedLeaderWindowIsPassedOverForTheShownMainWindow) {
    // A host made an unmapped 10 × 10 leader first, and the bridge took it
    // for the main window before the real one was shown.
    const ::Window leader = makeWindow({long(getpid()), 0, false, nullptr, false, nullptr, {0, 0, 10, 10}});
    // Replaces the owner that SetUp registered; the real main window stays on the screen but is no
    // longer the known one.
    setApplicationWindow(leader);
    ::Window transient = 0;
    int x = 0, y = 0;
    XWindowAttributes where{};
    // A box made transient for the leader would not be found here, so `acted` would stay false.
    user.findBox = [this] { return transientOf(owner); };
    user.act = [&](::Window box) {
        XGetTransientForHint(host, box, &transient);
        ::Window child = 0;
        XGetWindowAttributes(host, box, &where);
        XTranslateCoordinates(host, box, DefaultRootWindow(host), 0, 0, &x, &y, &child);
        tapKey(XK_Return);
    };
    DialogPresenter presenter;
    present(presenter, "Error", kEngineMessage, MessageIcon::Error);
    ASSERT_TRUE(user.acted);
    EXPECT_EQ(transient, owner);
    EXPECT_EQ(applicationWindow(), NativeWindow(owner));  // known from now on
    // In the middle of the main window (300, 200, 800 × 600), not at the leader's corner.
    EXPECT_NEAR(x + where.width / 2, 700, 1);
    EXPECT_NEAR(y + where.height / 2, 500, 1);
}

TEST_F(X11MessageBox, EscapeClosesIt) {
    user.act = [&](::Window) { tapKey(XK_Escape); };
    DialogPresenter presenter;
    present(presenter, "Debug", "An error occured in the processing of Plumotrack.", MessageIcon::Information);
    EXPECT_TRUE(user.acted);
    EXPECT_LT(user.rounds, kRoundLimit);
}

TEST_F(X11MessageBox, ItShowsWhatTheHeadlessBoxDrawsAndOkClosesIt) {
    // The same box drawn in memory: its pixels and its button are what the screen must show.
    HeadlessWindowSystem memory;
    MessageDialog expected("Error", kEngineMessage, MessageIcon::Error);
    ASSERT_TRUE(expected.open(memory, 0));
    const PixelSurface& drawn = memory.lastWindow()->surface();
    // -1 means that no comparison has taken place, which keeps the final check for 0 from passing
    // by default.
    int mismatches = -1;
    // A copy of the fixture's check, because the lambda that replaces it calls it; calling
    // user.ready there would recurse without end.
    const auto focused = user.ready;
    // Ready once the screen shows the box: its first exposure may come a little after it appears.
    user.ready = [&](::Window box) {
        // Comes first because XGetImage on a window that is not viewable is a protocol error.
        if (!focused(box)) return false;
        XImage* image = XGetImage(host, box, 0, 0, unsigned(drawn.width()), unsigned(drawn.height()), AllPlanes,
                                  ZPixmap);
        if (!image) return false;
        // Counted afresh on each try, so mismatches from a box that was not painted yet do not add
        // up.
        mismatches = 0;
        for (int py = 0; py < drawn.height(); ++py)
            for (int px = 0; px < drawn.width(); ++px)
                if ((XGetPixel(image, px, py) & 0xFFFFFF) != drawn.pixel(px, py)) ++mismatches;
        XDestroyImage(image);
        // A single differing pixel puts the click off to the next round; if the pictures never
        // agree, the round limit ends the test.
        return mismatches == 0;
    };
    user.act = [&](::Window box) {
        ::Window child = 0;
        int x = 0, y = 0;
        XTranslateCoordinates(host, box, DefaultRootWindow(host), 0, 0, &x, &y, &child);
        const Rect button = expected.buttonArea();
        // The button area is relative to the box, so the box's place on the screen is added. The
        // pointer has to move before the press, as a fake click lands wherever the pointer is.
        XTestFakeMotionEvent(host, DefaultScreen(host), x + (button.left + button.right) / 2,
                             y + (button.top + button.bottom) / 2, CurrentTime);
        XTestFakeButtonEvent(host, 1, True, CurrentTime);
        XTestFakeButtonEvent(host, 1, False, CurrentTime);
        XSync(host, False);
    };
    DialogPresenter presenter;
    present(presenter, "Error", kEngineMessage, MessageIcon::Error);
    ASSERT_TRUE(user.acted);
    EXPECT_LT(user.rounds, kRoundLimit);
    EXPECT_EQ(mismatches, 0);
}

TEST_F(X11MessageBox, WithoutAShownWindowOfOursItStandsAloneInTheMiddleOfTheScreen) {
    withoutTheOwner();
    // Belongs to this process and would pass as the application window in a search, but a box
    // centred on a hidden window would make no sense to the user.
    makeWindow({long(getpid()), 0, false, nullptr, false});  // ours, never mapped: no owner
    setApplicationWindow(0);
    ::Window found = 0;
    int x = 0, y = 0;
    XWindowAttributes where{};
    user.findBox = [&] { return dialogAlone(); };
    user.act = [&](::Window box) {
        found = box;
        ::Window child = 0, transient = 0;
        EXPECT_FALSE(XGetTransientForHint(host, box, &transient));
        EXPECT_TRUE(atomsOf(box, "_NET_WM_STATE").empty());  // modal for nobody
        XGetWindowAttributes(host, box, &where);
        XTranslateCoordinates(host, box, DefaultRootWindow(host), 0, 0, &x, &y, &child);
        tapKey(XK_Return);
    };
    DialogPresenter presenter;
    present(presenter, "Note", "Nobody owns this box.", MessageIcon::Warning);
    // Still 0 if no lone dialog appeared; the position checks below would then compare unset
    // values.
    ASSERT_NE(found, 0u);
    EXPECT_NEAR(x + where.width / 2, DisplayWidth(host, DefaultScreen(host)) / 2, 1);
    EXPECT_NEAR(y + where.height / 2, DisplayHeight(host, DefaultScreen(host)) / 2, 1);
}

}  // namespace
