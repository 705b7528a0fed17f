// Finding the host's main window on an X11 desktop. A window manager lists
// its clients on the root window (_NET_CLIENT_LIST, oldest first); without
// one the clients are the root's children, or (inside the frames of a
// manager that does not keep the list) the windows that carry WM_STATE.
#include "platform/application_window.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cstring>
#include <string>
#include <vector>

#include "platform/x11_errors.h"

namespace platform {

namespace {

// Frames of a manager hold the client at most this deep.
constexpr int kFrameDepth = 3;

class Property {
public:
    Property(Display* display, ::Window window, Atom name, Atom type) {
        int format = 0;
        unsigned long after = 0;
        if (XGetWindowProperty(display, window, name, 0, LONG_MAX / 4, False, type, &actualType, &format, &count,
                               &after, &data) != Success)
            data = nullptr;
        if (data && (actualType == None || (type != AnyPropertyType && actualType != type))) {
            XFree(data);
            data = nullptr;
        }
        formatBits = format;
    }
    ~Property() {
        if (data) XFree(data);
    }
    Property(const Property&) = delete;
    Property& operator=(const Property&) = delete;

    bool exists() const { return data != nullptr; }
    // Format-32 items come as longs whatever the width of a long.
    unsigned long item(unsigned long i) const {
        return formatBits == 32 && i < count ? reinterpret_cast<const unsigned long*>(data)[i] : 0;
    }
    unsigned long items() const { return formatBits == 32 ? count : 0; }
    std::string text() const {
        return formatBits == 8 ? std::string(reinterpret_cast<const char*>(data), count) : std::string();
    }

private:
    unsigned char* data = nullptr;
    unsigned long count = 0;
    Atom actualType = None;
    int formatBits = 0;
};

struct Atoms {
    explicit Atoms(Display* display)
        : clientList(XInternAtom(display, "_NET_CLIENT_LIST", False)),
          pid(XInternAtom(display, "_NET_WM_PID", False)),
          wmState(XInternAtom(display, "WM_STATE", False)),
          windowType(XInternAtom(display, "_NET_WM_WINDOW_TYPE", False)),
          normalType(XInternAtom(display, "_NET_WM_WINDOW_TYPE_NORMAL", False)) {}
    Atom clientList, pid, wmState, windowType, normalType;
};

std::vector<::Window> childrenOf(Display* display, ::Window window) {
    ::Window root = 0, parent = 0, *children = nullptr;
    unsigned int count = 0;
    std::vector<::Window> result;
    if (XQueryTree(display, window, &root, &parent, &children, &count) && children)
        result.assign(children, children + count);
    if (children) XFree(children);
    return result;
}

bool isClient(Display* display, const Atoms& atoms, ::Window window) {
    return Property(display, window, atoms.pid, XA_CARDINAL).exists() ||
           Property(display, window, atoms.wmState, AnyPropertyType).exists();
}

void collectClients(Display* display, const Atoms& atoms, ::Window window, int depth, std::vector<::Window>& out) {
    if (isClient(display, atoms, window)) {
        out.push_back(window);
        return;
    }
    if (depth == 0) return;
    for (::Window child : childrenOf(display, window)) collectClients(display, atoms, child, depth - 1, out);
}

// The manager's client list first (oldest first), then the clients among the
// screen's windows, bottom to top (the main window was usually made before
// the others): a leader window that is never mapped is in the list of no
// manager, and is found only after the windows the manager knows.
std::vector<::Window> clientWindows(Display* display, const Atoms& atoms) {
    const ::Window root = DefaultRootWindow(display);
    std::vector<::Window> clients;
    const Property listed(display, root, atoms.clientList, XA_WINDOW);
    for (unsigned long i = 0; i < listed.items(); ++i) clients.push_back(::Window(listed.item(i)));
    std::vector<::Window> inTree;
    for (::Window top : childrenOf(display, root)) collectClients(display, atoms, top, kFrameDepth, inTree);
    for (::Window window : inTree)
        if (std::find(clients.begin(), clients.end(), window) == clients.end()) clients.push_back(window);
    return clients;
}

std::string hostName() {
    char name[256] = {};
    if (gethostname(name, sizeof name - 1) != 0) return {};
    return name;
}

// Ours: the process id matches, and a window that names its machine names ours
// (process ids of clients on other machines may be the same number).
bool belongsToThisProcess(Display* display, const Atoms& atoms, ::Window window, const std::string& machine) {
    const Property pid(display, window, atoms.pid, XA_CARDINAL);
    if (pid.items() != 1 || pid.item(0) != static_cast<unsigned long>(getpid())) return false;
    const Property client(display, window, XA_WM_CLIENT_MACHINE, XA_STRING);
    if (!client.exists()) return true;
    std::string named = client.text();
    named = named.substr(0, named.find('\0'));
    return machine.empty() || named == machine;
}

bool isApplicationKind(Display* display, const Atoms& atoms, ::Window window, XWindowAttributes& attributes) {
    if (!XGetWindowAttributes(display, window, &attributes)) return false;
    if (attributes.override_redirect || attributes.c_class != InputOutput) return false;
    ::Window owner = 0;
    if (XGetTransientForHint(display, window, &owner)) return false;
    const Property type(display, window, atoms.windowType, XA_ATOM);
    return type.items() == 0 || Atom(type.item(0)) == atoms.normalType;
}

bool qualifies(Display* display, const Atoms& atoms, ::Window window, const std::string& machine,
               XWindowAttributes& attributes) {
    return belongsToThisProcess(display, atoms, window, machine) &&
           isApplicationKind(display, atoms, window, attributes);
}

// Whether the window is an application window of this process and, when
// asked, shown; a window that goes while we look is neither.
bool qualifiesAlone(NativeWindow window, bool mustBeShown) {
    if (window == 0) return false;
    Display* display = openX11Display();
    if (!display) return false;
    bool answer = false;
    {
        X11ErrorTrap trap(display);
        XWindowAttributes attributes{};
        answer = qualifies(display, Atoms(display), ::Window(window), hostName(), attributes) &&
                 (!mustBeShown || attributes.map_state == IsViewable) && !trap.failed();
    }
    closeX11Display(display);
    return answer;
}

}  // namespace

bool isApplicationWindow(NativeWindow window) { return qualifiesAlone(window, false); }

namespace {
// The first application window that is shown and, when asked, the first unmapped one.
NativeWindow lookForApplicationWindow(bool takeUnmapped) {
    Display* display = openX11Display();
    if (!display) return 0;
    NativeWindow shown = 0, unmapped = 0;
    {
        // Windows of other clients may go while we look at them.
        X11ErrorTrap trap(display);
        const Atoms atoms(display);
        const std::string machine = hostName();
        for (::Window window : clientWindows(display, atoms)) {
            XWindowAttributes attributes{};
            if (!qualifies(display, atoms, window, machine, attributes)) continue;
            if (attributes.map_state == IsViewable) {
                shown = window;
                break;
            }
            if (!unmapped && takeUnmapped) unmapped = window;
        }
    }
    closeX11Display(display);
    return shown ? shown : unmapped;
}

bool isShown(NativeWindow window) { return qualifiesAlone(window, true); }

}  // namespace

NativeWindow findApplicationWindow() { return lookForApplicationWindow(true); }

NativeWindow shownApplicationWindow() {
    const NativeWindow known = applicationWindow();
    if (isShown(known)) return known;
    const NativeWindow found = lookForApplicationWindow(false);
    if (found) setApplicationWindow(found);
    return found;
}

}  // namespace platform
