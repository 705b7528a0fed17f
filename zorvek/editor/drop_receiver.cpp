/*
 * Decides the drag effect from what is offered and the Ctrl key, and turns a drop into a list of C
 * strings for the frame. The answer given on entering is kept and governs the following dragOver
 * calls; drop itself looks only at the data.
 */
#include "zorvek/editor/drop_receiver.h"

#include <sys/stat.h>

#include <climits>
#include <cstdlib>
#include <strings.h>
#include <vector>

#include "zorvek/editor/editor_frame.h"

namespace zorvek {

platform::DropEffect DropReceiver::dragEnter(const platform::DropOffer& offer, int buttons) {
    accepted = offer.text || offer.files;
    return dragOver(buttons);
}

platform::DropEffect DropReceiver::dragOver(int buttons) const {
    if (!accepted) return platform::DropEffect::Refused;
    return (buttons & platform::kControlKey) ? platform::DropEffect::Copy : platform::DropEffect::Move;
}

bool DropReceiver::drop(const platform::DropData& data, Point where) {
    if (!frame) return true;
    if (!data.text.empty()) {
        const char* items[] = {data.text.c_str()};
        // The size passed for text counts the terminating zero: "abc" gives 4. For files the same
        // argument is the number of names.
        frame->acceptDrop(items, int(data.text.size() + 1), kDropText, where);
        return true;
    }
    if (data.files.empty()) return true;
    std::vector<std::string> names;
    names.reserve(data.files.size());
    for (const std::string& name : data.files) names.push_back(resolveShortcut(name));
    // The pointers refer into names, so names is completed first and must outlive the acceptDrop
    // call.
    std::vector<const char*> items;
    items.reserve(names.size());
    for (const std::string& name : names) items.push_back(name.c_str());
    frame->acceptDrop(items.data(), int(items.size()), kDropFiles, where);
    return true;
}

std::string DropReceiver::resolveShortcut(const std::string& name) {
    const std::size_t dot = name.rfind('.');
    if (dot == std::string::npos || strcasecmp(name.c_str() + dot, ".lnk") != 0) return name;
    struct stat info {};
    // lstat examines the link itself; stat would follow it and never report a link.
    if (lstat(name.c_str(), &info) != 0 || !S_ISLNK(info.st_mode)) return name;
    char target[PATH_MAX];
    if (!realpath(name.c_str(), target)) return name;
    return target;
}

}  // namespace zorvek
