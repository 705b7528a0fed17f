// Modal message boxes. User-interface or audio thread (a processing error is
// reported from the block that failed).
#pragma once

#include <string>

namespace platform {

enum class MessageIcon { None, Information, Warning, Error };

// Shows the message and waits until it is dismissed. Without a desktop
// back-end, or when the environment variable VOSK_MESSAGE_LOG names a file,
// the box is headless: it appends "caption|text|icon" to that file (and
// writes the message to the standard error stream) and returns at once.
void showMessageBox(const std::string& caption, const std::string& text, MessageIcon icon);

}  // namespace platform
