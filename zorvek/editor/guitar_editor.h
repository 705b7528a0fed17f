// The guitar synthesizer's editor: a 396 × 530 window in the look of an
// electric guitar above an amplifier, with a control for every parameter that
// has a sound. It is made with the instrument and builds its window whenever
// the host opens it; the user's changes go to the instrument by the tags of
// the controls, and every parameter change that reaches the instrument shows
// on the bound control at the next idle. Given its pictures at every scale, it
// opens at 100, 150 or 200 % (platform/editor_scale.h) with every widget's box,
// picture and drag travel scaled, and a right click on the logo changes the size.
//
// Threads: everything runs on the host's user-interface thread except
// setParameter and setIndicator, which the instrument calls on whichever
// thread changed the parameter (the audio thread for a MIDI program change).
#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <thread>

#include <optional>

#include "platform/resources.h"
#include "platform/ui_scale.h"
#include "zorvek/editor/guitar_layout.h"
#include "zorvek/editor/value_listener.h"
#include "zorvek/editor/windowed_editor.h"

namespace zorvek {

class AboutOverlay;
class HiddenSelector;
class LcdText;
class Picture;
class SizeMenu;
class ToggleButton;
class ValueWidget;

// The guitar editor's one view of the instrument, which the plug-in shell of
// each format implements: the values and display texts it shows, the user's
// changes by the tag of the control, the edit brackets around a gesture, the
// program keys. User-interface thread.
class GuitarEditorHandler : public EditorHandler {
public:
    // The parameter's value, 0..1.
    virtual float parameterValue(int index) = 0;
    // The parameter's display text, zero-terminated within `size` bytes.
    virtual void parameterDisplay(int index, char* text, int size) = 0;
    // The user set the control of `tag` to `controlValue` (a menu: the entry chosen).
    virtual void valueChanged(int tag, float controlValue) = 0;
    // A key the host handed on (VirtualKey): 1 when it stepped the program, −1 otherwise.
    virtual int32_t programKey(int virtualKey) = 0;

protected:
    ~GuitarEditorHandler() = default;
};

class GuitarEditor : public WindowedEditor {
public:
    using PictureTables = const platform::ResourceTable& (*)(platform::UiScale);

    // Shows and changes the instrument through `handler`. The pictures are looked up in `pictures` when the
    // editor opens; it is always shown at 100 %.
    GuitarEditor(GuitarEditorHandler& handler, const platform::ResourceTable& pictures);
    // How a size chosen in the menu while the editor is open takes effect.
    enum class SizeChange {
        Rebuild,   // the editor is built again at once and the host asked to resize
        NextOpen,  // kept, and the editor opens at it next time (for hosts that track the editor's window)
    };
    // The same with the pictures of every scale: it opens at the scale chosen then
    // and offers the size menu on the logo.
    GuitarEditor(GuitarEditorHandler& handler, PictureTables pictures, SizeChange sizeChange = SizeChange::Rebuild);
    ~GuitarEditor() override;

    // The size it would open at now (while closed), or is shown at.
    const Rect& getRect() override;
    using WindowedEditor::getRect;
    platform::UiScale getScale() const { return scale; }
    // The user's choice of size: kept for every instance after, and, while open,
    // the editor is built again at that size at the next idle and the host is
    // asked to resize its window.
    void chooseScale(platform::UiScale chosen);

    // Builds the frame and its widgets in the host's window from the
    // instrument's current values; true. Nothing is drawn before the window's first exposure.
    bool open(void* window) override;
    // Destroys the frame, its widgets and the pictures; nothing when closed.
    // Asked from the host's idle callback while a control follows the mouse,
    // the editor stops showing values at once and goes when the click has been handled.
    void close() override;
    // A size chosen in the menu first: the editor is built again at it.
    void idle() override;
    // The arrow keys step through the programs; the keys do not reach the widgets.
    int32_t onKeyDown(const KeyCode& key) override;
    // Either thread: the control bound to the parameter shows the value. On
    // the user-interface thread (the one that opened the editor) at once;
    // from any other thread the value waits, touching no widget, until the
    // editor's next idle, so that a change on the audio thread never meets a
    // window being closed.
    void setParameter(int index, float value) override;
    // Audio thread: the event-activity light. The layout has none; accepted and ignored.
    void setIndicator(int index, float value) {}

    bool isOpened() const { return opened; }
    // The widgets as the layout table lists them (none while closed or when one could not be made).
    Widget* getWidget(int layoutIndex) const;
    SizeMenu* getSizeMenu() const { return sizeMenu; }
    Picture* getPicture(int number) const;
    int getFaceWidth() const { return faceWidth; }
    int getFaceHeight() const { return faceHeight; }

protected:
    // After the window's events: the parameter changes made on other threads.
    void showValues() override;

private:
    class Listener : public ValueListener {
    public:
        explicit Listener(GuitarEditor& owner) : editor(owner) {}
        void controlChanged(Canvas& canvas, Widget* control) override { editor.controlChanged(control); }

    private:
        GuitarEditor& editor;
    };

    void controlChanged(Widget* control);
    // The scale to open at: this instance's choice, else the one platform::chooseEditorScale gives.
    platform::UiScale scaleToOpenAt() const;
    void sizeFor(platform::UiScale next);
    void rebuildAtChosenScale();
    void loadPictures();
    void releasePictures();
    void buildWidgets();
    Widget* makeWidget(const layout::WidgetEntry& entry);
    void giveFirstValue(const layout::WidgetEntry& entry, Widget* widget);
    // Moves the control bound to the parameter; user-interface thread, while open.
    void showParameter(int index, float value);
    void showPendingParameters();
    // Lights entry n of a list (none when n is outside it); the lit entry cannot be clicked again.
    void selectEntry(int list, int n);
    // The display shows the parameter's text and its menu the entry the value selects.
    void showChoice(int display, float value);
    void forgetWidgets();

    Listener listener{*this};
    GuitarEditorHandler& handler;
    PictureTables tables = nullptr;  // none: one table, at 100 %
    const platform::ResourceTable* resources;
    platform::UiScale scale;
    std::optional<platform::UiScale> chosenScale;  // the user's choice in this instance
    bool rebuildPending = false;
    SizeChange sizeChange = SizeChange::Rebuild;
    SizeMenu* sizeMenu = nullptr;
    std::array<Picture*, layout::kPictureCount> pictures{};
    std::array<Widget*, layout::kWidgetCount> widgets{};

    // The controls bound to the parameters.
    struct ListPair {
        ToggleButton* led = nullptr;
        ToggleButton* hotspot = nullptr;
    };
    static constexpr int kLongestList = kPlugTypeCount;
    std::array<std::array<ListPair, kLongestList>, layout::kLists.size()> lists{};
    std::array<ValueWidget*, kParameterCount> valueControls{};  // knobs, the slider and "Latch"
    struct DisplayPair {
        LcdText* text = nullptr;
        HiddenSelector* menu = nullptr;
    };
    std::array<DisplayPair, layout::kDisplays.size()> displays{};  // as layout::kDisplays
    AboutOverlay* about = nullptr;
    int faceWidth = 0;
    int faceHeight = 0;
    bool opened = false;

    // Values from other threads, one bit per parameter in pendingMask.
    std::atomic<bool> acceptingValues{false};
    std::array<std::atomic<float>, kParameterCount> pendingValues{};
    std::atomic<std::uint32_t> pendingMask{0};
    std::atomic<std::thread::id> interfaceThread{};
};

}  // namespace zorvek
