/*
 * Turns text from several sources into one of the three editor sizes. Each parser answers none for
 * text it cannot use, and that is what lets chooseEditorScale fall through to its next source. The
 * desktop's answer is kept for the life of the process, while the setting and the environment are
 * read again on each call.
 */
#include "platform/editor_scale.h"

#include <X11/Xlib.h>

#include <cstdlib>
#include <cstring>
#include <mutex>

#include "platform/settings_store.h"
#include "platform/x11_errors.h"

namespace platform {

namespace {

std::string trimmed(const std::string& text) {
    const std::size_t first = text.find_first_not_of(" \t");
    if (first == std::string::npos) return {};
    return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

// The desktop's resolution, asked of the X server once: a connection of our own
// (a server that goes away meanwhile does not end the host), closed at once, so
// no editor's connection is involved.
std::optional<double> desktopDpi() {
    static std::mutex lock;
    static bool asked = false;
    static std::optional<double> dpi;
    std::lock_guard<std::mutex> hold(lock);
    if (!asked) {
        // Set before the attempt, so a failed connection is remembered as no answer and is not
        // tried again.
        asked = true;
        if (Display* display = openX11Display()) {
            {
                // The trap has a block of its own so that it ends before the display is closed,
                // and the resource string is parsed while the connection is still open.
                X11ErrorTrap trap(display);
                if (!trap.connectionLost()) dpi = dpiFromResources(XResourceManagerString(display));
            }
            closeX11Display(display);
        }
    }
    return dpi;
}

}  // namespace

UiScale scaleForDpi(double dpi) {
    // Written as a negation so that NaN, which fails the comparison, also gives 100 %.
    if (!(dpi > 0.0)) return kScale100;
    const double factor = dpi / 96.0;
    // The limits lie midway between the steps: 119 dpi (about 1.24) stays at 100 %, 120 (1.25)
    // gives 150 % and 168 (1.75) gives 200 %.
    if (factor < 1.25) return kScale100;
    if (factor < 1.75) return kScale150;
    return kScale200;
}

std::optional<UiScale> scaleFromFactor(const std::string& text) {
    const std::string t = trimmed(text);
    if (t == "1" || t == "1.0") return kScale100;
    if (t == "1.5") return kScale150;
    if (t == "2" || t == "2.0") return kScale200;
    return std::nullopt;
}

std::optional<UiScale> scaleFromPercent(const std::string& text) {
    const std::string t = trimmed(text);
    for (UiScale scale : kUiScales)
        if (t == std::to_string(scale.percent())) return scale;
    return std::nullopt;
}

std::optional<double> dpiFromResources(const char* resources) {
    if (!resources) return std::nullopt;
    static constexpr char kName[] = "Xft.dpi:";
    for (const char* line = resources; *line;) {
        const char* end = std::strchr(line, '\n');
        const std::size_t length = end ? std::size_t(end - line) : std::strlen(line);
        if (length > sizeof kName - 1 && std::strncmp(line, kName, sizeof kName - 1) == 0) {
            const std::string value = trimmed(std::string(line + sizeof kName - 1, length - (sizeof kName - 1)));
            char* rest = nullptr;
            const double dpi = std::strtod(value.c_str(), &rest);
            // The whole value must be a number: "96" passes, "96 dpi" does not. The upper bound
            // also turns away infinity.
            if (rest != value.c_str() && trimmed(rest).empty() && dpi > 0.0 && dpi < 10000.0) return dpi;
            // The first Xft.dpi line with anything after its colon decides; if its value is
            // unusable, later lines are not tried.
            return std::nullopt;
        }
        if (!end) break;
        line = end + 1;
    }
    return std::nullopt;
}

UiScale chooseEditorScale() {
    if (std::optional<std::string> kept = readSetting(kEditorSettingsKey, kEditorSizeName))
        if (std::optional<UiScale> chosen = scaleFromPercent(*kept)) return *chosen;
    if (const char* environment = std::getenv(kScaleEnvironment))
        if (std::optional<UiScale> given = scaleFromFactor(environment)) return *given;
    if (std::optional<double> dpi = desktopDpi()) return scaleForDpi(*dpi);
    return kScale100;
}

bool rememberEditorScale(UiScale scale) {
    return writeSetting(kEditorSettingsKey, kEditorSizeName, std::to_string(scale.percent()));
}

}  // namespace platform
