/*
 * Turns the client messages of an XDND drag into listener calls and answers the source window. An
 * enter message records the source and what it offers, each position message asks the listener for
 * an effect and reports it back, and a drop requests the data as a selection. That data comes
 * later in a SelectionNotify event, so the source, the acceptance and the last position must
 * survive between calls to handle. A finished message then ends the exchange and clears the state.
 */
#include "platform/x11_drop.h"

#include <X11/Xatom.h>
#include <unistd.h>

#include <climits>
#include <cstring>

#include "platform/x11_errors.h"

namespace platform {

namespace {
constexpr long kXdndVersion = 5;

// Gives 0 to 15 for a hex digit of either case, -1 for any other character, which percentDecoded
// uses as its validity test.
int hexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// "%20" becomes 2 * 16 + 0 = 32, a space. A percent sign without two hex digits after it, as in
// "100%", is copied unchanged.
std::string percentDecoded(const std::string& text) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '%' && i + 2 < text.size() && hexValue(text[i + 1]) >= 0 && hexValue(text[i + 2]) >= 0) {
            out.push_back(char(hexValue(text[i + 1]) * 16 + hexValue(text[i + 2])));
            i += 2;
        } else {
            out.push_back(text[i]);
        }
    }
    return out;
}

bool isThisMachine(const std::string& host) {
    if (host.empty() || host == "localhost") return true;
    // One byte is held back from gethostname so that the zeroed array always ends in a terminator,
    // even if a long name is cut.
    char name[HOST_NAME_MAX + 1] = {};
    return gethostname(name, sizeof name - 1) == 0 && host == name;
}
}  // namespace

X11DropTarget::X11DropTarget(Display* connection, ::Window target) : display(connection), window(target) {
    xdndAware = XInternAtom(display, "XdndAware", False);
    xdndEnter = XInternAtom(display, "XdndEnter", False);
    xdndPosition = XInternAtom(display, "XdndPosition", False);
    xdndStatus = XInternAtom(display, "XdndStatus", False);
    xdndLeave = XInternAtom(display, "XdndLeave", False);
    xdndDrop = XInternAtom(display, "XdndDrop", False);
    xdndFinished = XInternAtom(display, "XdndFinished", False);
    xdndSelection = XInternAtom(display, "XdndSelection", False);
    xdndTypeList = XInternAtom(display, "XdndTypeList", False);
    xdndActionCopy = XInternAtom(display, "XdndActionCopy", False);
    xdndActionMove = XInternAtom(display, "XdndActionMove", False);
    uriList = XInternAtom(display, "text/uri-list", False);
    utf8Text = XInternAtom(display, "text/plain;charset=utf-8", False);
    utf8String = XInternAtom(display, "UTF8_STRING", False);
    plainText = XInternAtom(display, "text/plain", False);
    stringType = XA_STRING;
    dropProperty = XInternAtom(display, "VOSK_DROP", False);
    incr = XInternAtom(display, "INCR", False);
    // Xlib reads format-32 property data as an array of long, so the version has to be held in a
    // long even where that is 64 bits wide.
    const long version = kXdndVersion;
    XChangeProperty(display, window, xdndAware, XA_ATOM, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(&version), 1);
}

// The first data slot always names our window, which tells the source who is answering; a to d
// fill the other four. Without a current source nothing is sent. The flush gets the reply out at
// once, as the source may be waiting for it.
void X11DropTarget::sendToSource(Atom type, long a, long b, long c, long d) {
    if (!source) return;
    XEvent reply{};
    reply.xclient.type = ClientMessage;
    reply.xclient.display = display;
    reply.xclient.window = source;
    reply.xclient.message_type = type;
    reply.xclient.format = 32;
    reply.xclient.data.l[0] = long(window);
    reply.xclient.data.l[1] = a;
    reply.xclient.data.l[2] = b;
    reply.xclient.data.l[3] = c;
    reply.xclient.data.l[4] = d;
    XSendEvent(display, source, False, NoEventMask, &reply);
    XFlush(display);
}

// The reply has to go out before source is cleared, since sendToSource does nothing without one. A
// refusal reports no action.
void X11DropTarget::finish(bool wasAccepted) {
    sendToSource(xdndFinished, wasAccepted ? 1 : 0, wasAccepted ? long(action) : 0, 0, 0);
    source = 0;
    accepted = false;
    awaitingData = false;
}

void X11DropTarget::readOffer(const XClientMessageEvent& enter) {
    std::vector<Atom> types;
    if (enter.data.l[1] & 1) {
        // More than three types: the source lists them on its window.
        Atom actualType = 0;
        int format = 0;
        unsigned long count = 0, after = 0;
        unsigned char* data = nullptr;
        if (XGetWindowProperty(display, source, xdndTypeList, 0, 1024, False, XA_ATOM, &actualType, &format,
                               &count, &after, &data) == Success && data && format == 32) {
            // Format-32 items arrive as longs, the same width as Atom, so the buffer can be read
            // directly as atoms.
            const auto* atoms = reinterpret_cast<const Atom*>(data);
            types.assign(atoms, atoms + count);
        }
        if (data) XFree(data);
    } else {
        for (int i = 2; i <= 4; ++i)
            if (enter.data.l[i]) types.push_back(Atom(enter.data.l[i]));
    }
    filesOffered = false;
    textType = 0;
    int textRank = 0;
    // Best first, ranked 4 down to 1, so the source's own order does not matter: STRING (1)
    // followed by UTF8_STRING (3) ends with UTF8_STRING. With no match textType stays 0, meaning
    // no text is offered.
    const Atom byPreference[] = {utf8Text, utf8String, plainText, stringType};
    for (Atom t : types) {
        if (t == uriList) filesOffered = true;
        for (int rank = 0; rank < 4; ++rank)
            if (t == byPreference[rank] && (textType == 0 || 4 - rank > textRank)) {
                textType = t;
                textRank = 4 - rank;
            }
    }
}

Point X11DropTarget::windowPosition(long packed) {
    // Root coordinates come packed with x in the high 16 bits: 0x012C00C8 is x 300, y 200. For a
    // window whose corner is at (100, 50) on the root, the result is (200, 150).
    const int rootX = int((packed >> 16) & 0xFFFF), rootY = int(packed & 0xFFFF);
    int x = 0, y = 0;
    ::Window child = 0;
    XTranslateCoordinates(display, DefaultRootWindow(display), window, rootX, rootY, &x, &y, &child);
    return {x, y};
}

// Returns true when the event belonged to the drag exchange, even if it was ignored, and false
// when the caller should treat it as something else.
bool X11DropTarget::handle(const XEvent& event, WindowListener* listener, bool windowAlive) {
    if (event.type == SelectionNotify && event.xselection.requestor == window &&
        event.xselection.selection == xdndSelection) {
        // A reply nobody is waiting for is swallowed without reaching the listener.
        if (!awaitingData) return true;
        DropData data;
        // None means the source could not convert the data; the drop then ends without a listener
        // call. Otherwise the read also deletes the property, leaving it free for the next drop.
        if (event.xselection.property != None) {
            Atom actualType = 0;
            int format = 0;
            unsigned long count = 0, after = 0;
            unsigned char* bytes = nullptr;
            if (XGetWindowProperty(display, window, dropProperty, 0, LONG_MAX / 4, True, AnyPropertyType,
                                   &actualType, &format, &count, &after, &bytes) == Success &&
                bytes && format == 8 && actualType != incr) {
                const std::string received(reinterpret_cast<const char*>(bytes), count);
                if (actualType == uriList)
                    data.files = filesFromUriList(received);
                else
                    data.text = received.substr(0, received.find('\0'));
            }
            if (bytes) XFree(bytes);
        }
        if (windowAlive && listener && (!data.text.empty() || !data.files.empty()))
            listener->windowDropped(data, position);
        finish(true);  // a drop is answered as done in every case
        return true;
    }
    if (event.type != ClientMessage || event.xclient.window != window) return false;
    const XClientMessageEvent& message = event.xclient;
    const Atom type = message.message_type;
    if (type == xdndEnter) {
        source = ::Window(message.data.l[0]);
        readOffer(message);
        DropOffer offer;
        offer.text = textType != 0;
        offer.files = filesOffered;
        // A dead window or a missing listener refuses the drag without asking, and later position
        // messages then answer with no action.
        accepted = windowAlive && listener && listener->windowDragEntered(offer);
        awaitingData = false;
        return true;
    }
    if (type == xdndPosition) {
        // Messages from a window other than the one that entered are dropped unanswered.
        if (::Window(message.data.l[0]) != source) return true;
        position = windowPosition(message.data.l[2]);
        DropEffect effect = DropEffect::Refused;
        if (accepted && listener) {
            ::Window root = 0, child = 0;
            int rx = 0, ry = 0, wx = 0, wy = 0;
            unsigned int state = 0;
            // The position message carries no modifier state, so it is queried here. Only Shift,
            // Control and Alt are passed on, not the mouse buttons.
            XQueryPointer(display, window, &root, &child, &rx, &ry, &wx, &wy, &state);
            int buttons = 0;
            if (state & ShiftMask) buttons |= kShiftKey;
            if (state & ControlMask) buttons |= kControlKey;
            if (state & Mod1Mask) buttons |= kAltKey;
            effect = listener->windowDragOver(position, buttons);
        }
        // Kept beyond this message: the drop goes ahead only if the last action was not 0, and the
        // finished message reports it.
        action = effect == DropEffect::Copy ? xdndActionCopy : effect == DropEffect::Move ? xdndActionMove : 0;
        // Bit 1: send a position message for every move (the whole window is one target).
        sendToSource(xdndStatus, action ? 3 : 2, 0, 0, long(action));
        return true;
    }
    if (type == xdndLeave) {
        if (listener && accepted) listener->windowDragLeft();
        source = 0;
        accepted = false;
        return true;
    }
    if (type == xdndDrop) {
        if (::Window(message.data.l[0]) != source) return true;
        if (!accepted || !action) {
            finish(false);
            return true;
        }
        // Files first when the drag offers them: a file manager's text is the same names.
        const Atom wanted = filesOffered ? uriList : textType;
        // The data is not here yet. The state stays as it is until the SelectionNotify branch
        // reads the property and finishes the drop.
        awaitingData = true;
        XConvertSelection(display, xdndSelection, wanted, dropProperty, window, Time(message.data.l[2]));
        XFlush(display);
        return true;
    }
    return false;
}

std::vector<std::string> X11DropTarget::filesFromUriList(const std::string& list) {
    std::vector<std::string> files;
    std::size_t start = 0;
    while (start < list.size()) {
        std::size_t end = list.find('\n', start);
        if (end == std::string::npos) end = list.size();
        std::string line = list.substr(start, end - start);
        start = end + 1;
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.empty() || line[0] == '#') continue;
        constexpr const char* kScheme = "file://";
        // The two-slash form must be tested first, because "file:/" is a prefix of it too. Here a
        // host name may stand between the slashes and the path.
        if (line.compare(0, std::strlen(kScheme), kScheme) == 0) {
            const std::size_t pathStart = line.find('/', std::strlen(kScheme));
            if (pathStart == std::string::npos) continue;
            if (!isThisMachine(line.substr(std::strlen(kScheme), pathStart - std::strlen(kScheme)))) continue;
            const std::string path = percentDecoded(line.substr(pathStart));
            // An encoded "%00" would end the name early in any C call, so such a path is left out.
            if (path.find('\0') == std::string::npos) files.push_back(path);
        } else if (line.compare(0, 6, "file:/") == 0) {
            // Skipping the five characters of "file:" keeps the slash that starts the path.
            const std::string path = percentDecoded(line.substr(5));
            if (path.find('\0') == std::string::npos) files.push_back(path);
        }
    }
    return files;
}

}  // namespace platform
