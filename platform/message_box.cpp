#include "message_box.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>

namespace platform {

namespace {
const char* iconName(MessageIcon icon) {
    switch (icon) {
        case MessageIcon::Information: return "information";
        case MessageIcon::Warning: return "warning";
        case MessageIcon::Error: return "error";
        case MessageIcon::None: break;
    }
    return "none";
}
}  // namespace

void showMessageBox(const std::string& caption, const std::string& text, MessageIcon icon) {
    if (const char* log = std::getenv("VOSK_MESSAGE_LOG"); log && *log) {
        std::ofstream out(log, std::ios::app);
        out << caption << '|' << text << '|' << iconName(icon) << '\n';
    }
    std::fprintf(stderr, "%s: %s\n", caption.c_str(), text.c_str());
}

}  // namespace platform
