// The size the editors open at, 100, 150 or 200 %: the user's own choice, kept
// per user in the settings folder (Vosk/editor.conf, "size=150") and used by
// every instance after; else the environment's VOSK_UI_SCALE (1, 1.5 or 2); else
// the desktop's Xft.dpi resource, at the nearest step (96 → 100 %, 144 → 150 %,
// 192 and over → 200 %); else 100 %. User-interface thread (any thread may call
// them; the desktop's resolution is read once per process, under a lock).
#pragma once

#include <optional>
#include <string>

#include "platform/ui_scale.h"

namespace platform {

constexpr const char* kEditorSettingsKey = "Software\\Vosk\\editor";
constexpr const char* kEditorSizeName = "size";
constexpr const char* kScaleEnvironment = "VOSK_UI_SCALE";

// The nearest step to a resolution in dots per inch (96 is 100 %).
UiScale scaleForDpi(double dpi);
// "1", "1.5" or "2" (as the environment gives it); none for anything else.
std::optional<UiScale> scaleFromFactor(const std::string& text);
// "100", "150" or "200" (as the settings keep it); none for anything else.
std::optional<UiScale> scaleFromPercent(const std::string& text);
// The Xft.dpi line of an X resource database's text; none without a usable one.
std::optional<double> dpiFromResources(const char* resources);

// The scale an editor opens at now.
UiScale chooseEditorScale();
// Keeps the user's choice for every instance after; false when it cannot be written.
bool rememberEditorScale(UiScale scale);

}  // namespace platform
