/*
 * Builds the instrument's editor from the layout tables and keeps its controls in step with the
 * parameters. Opening fixes the scale, loads the pictures, makes the frame, then adds each layout
 * entry's widget and gives it its parameter's present value; closing forgets the widgets, destroys
 * the frame and last releases the pictures. A user's change goes from the control through
 * controlChanged() to the handler. A parameter's change comes in through setParameter(), which
 * shows it at once on the interface thread and otherwise parks it for showPendingParameters(). A
 * new size is merely noted when chosen, then carried out at idle by closing and opening again.
 */
#include "zorvek/editor/guitar_editor.h"

#include <new>

#include "platform/editor_scale.h"
#include "zorvek/editor/about_overlay.h"
#include "zorvek/editor/buttons.h"
#include "zorvek/editor/editor_frame.h"
#include "zorvek/editor/image_slider.h"
#include "zorvek/editor/lcd_text.h"
#include "zorvek/editor/picture.h"
#include "zorvek/editor/popup_selector.h"
#include "zorvek/editor/rotary_knob.h"
#include "zorvek/editor/size_menu.h"

namespace zorvek {

namespace {
static_assert(kParameterCount <= 32, "one bit of pendingMask per parameter");

constexpr int kLatchStates = 2;
constexpr int kLastBoundParameter = kLatch;  // the highest index that has a control
constexpr int kDisplayTextSize = 64;          // room for any parameter display
constexpr int kSizeMenuTag = 30;              // no parameter's: the menu only resizes the editor
constexpr float kDragPixels = 200.0f;         // a knob's drag for its whole range at 100 %

// The entry of an n-way choice that a value shows, as the controls count it:
// trunc(value × (n − 0.01)), which may lie outside the list.
int entryOf(float value, int entries) { return truncateToInt(value * (float(entries) - 0.01f)); }

// A linear search; −1 means the parameter is not shown as a list. showParameter() tests for that,
// but giveFirstValue() indexes with the result, so the parameter of each Led and Hotspot entry
// must have a row in kLists.
int listOf(int parameter) {
    for (std::size_t i = 0; i < layout::kLists.size(); ++i)
        if (layout::kLists[i].parameter == parameter) return int(i);
    return -1;
}

// The same search for displays: each Display and Menu entry of the layout needs its parameter in
// kDisplays, because makeWidget() and giveFirstValue() use the result as an index untested.
int displayOf(int parameter) {
    for (std::size_t i = 0; i < layout::kDisplays.size(); ++i)
        if (layout::kDisplays[i].parameter == parameter) return int(i);
    return -1;
}
}  // namespace

// With a single picture table `tables` stays empty, which fixes the editor at 100 %: chooseScale()
// then does nothing and no size menu is made.
GuitarEditor::GuitarEditor(GuitarEditorHandler& owner, const platform::ResourceTable& pictureTable)
    : WindowedEditor(&owner), handler(owner), resources(&pictureTable) {
    rect = {0, 0, layout::kEditorWidth, layout::kEditorHeight};
}

// The address of the table that `pictureTables` returns is kept in `resources`, so the tables must
// outlive the editor.
GuitarEditor::GuitarEditor(GuitarEditorHandler& owner, PictureTables pictureTables, SizeChange change)
    : WindowedEditor(&owner),
      handler(owner),
      tables(pictureTables),
      resources(&pictureTables(platform::kScale100)),
      sizeChange(change) {
    sizeFor(scaleToOpenAt());
}

// A size chosen in chooseScale() comes before the platform's.
platform::UiScale GuitarEditor::scaleToOpenAt() const {
    if (!tables) return platform::kScale100;
    return chosenScale ? *chosenScale : platform::chooseEditorScale();
}

// Scale, picture table and rectangle change together, since pictures of one size would not fit
// boxes of another. It is called only while there is no frame: widgets already built keep the
// scale they were made with.
void GuitarEditor::sizeFor(platform::UiScale next) {
    scale = next;
    if (tables) resources = &tables(scale);
    rect = {0, 0, scale(layout::kEditorWidth), scale(layout::kEditorHeight)};
}

// Before opening, the host gets the size that open() would use now; while a frame exists, the
// rectangle stays as open() left it.
const Rect& GuitarEditor::getRect() {
    if (!frame) sizeFor(scaleToOpenAt());  // another instance may have changed the size meanwhile
    return rect;
}

void GuitarEditor::chooseScale(platform::UiScale chosen) {
    if (!tables) return;
    chosenScale = chosen;
    platform::rememberEditorScale(chosen);
    // The call comes from the size menu, through controlChanged(); rebuilding here would destroy
    // the menu while its own code is still running. Without SizeChange::Rebuild the choice takes
    // effect at a later opening.
    if (frame && chosen != scale && sizeChange == SizeChange::Rebuild) rebuildPending = true;  // at the next idle
}

void GuitarEditor::rebuildAtChosenScale() {
    rebuildPending = false;
    // Read before close(), which sets systemWindow to null.
    void* parent = systemWindow;
    // Choosing another size and then the present one again before the idle call ends here, with
    // nothing rebuilt.
    if (!frame || !parent || scaleToOpenAt() == scale) return;
    close();
    if (frame) {  // a control still follows the mouse: again at the next idle
        rebuildPending = true;
        return;
    }
    open(parent);
    // Asked after open(), when `rect` holds the new size.
    handler.resizeWindow(rect.width(), rect.height());
}

GuitarEditor::~GuitarEditor() { close(); }

Widget* GuitarEditor::getWidget(int layoutIndex) const {
    return layoutIndex >= 0 && layoutIndex < layout::kWidgetCount ? widgets[std::size_t(layoutIndex)] : nullptr;
}

// Pictures are numbered from kFirstPicture, which is slot 0. Null comes back for a number outside
// the range and for a picture that could not be allocated, so callers must cope with null.
Picture* GuitarEditor::getPicture(int number) const {
    const int slot = number - layout::kFirstPicture;
    return slot >= 0 && slot < layout::kPictureCount ? pictures[std::size_t(slot)] : nullptr;
}

void GuitarEditor::loadPictures() {
    for (int i = 0; i < layout::kPictureCount; ++i) {
        Picture* picture = new (std::nothrow) Picture(*resources, layout::kFirstPicture + i);
        if (picture) picture->setTransparentColour(platform::kMagenta);
        pictures[std::size_t(i)] = picture;
    }
}

// Each slot is cleared through the reference, so a second call releases nothing twice.
void GuitarEditor::releasePictures() {
    for (Picture*& picture : pictures) {
        if (picture) picture->release();
        picture = nullptr;
    }
}

bool GuitarEditor::open(void* window) {
    if (frame) close();  // a host that opens twice gets one window
    if (frame) return false;  // still in use by a control following the mouse: it closes when that ends
    // The thread that opens the editor counts as the interface thread; setParameter() compares its
    // caller with it.
    interfaceThread.store(std::this_thread::get_id());
    pendingMask.store(0);
    // Values are accepted before the widgets read their first ones: a change arriving from another
    // thread while they are being built is kept for showPendingParameters() instead of being lost.
    // The mask is emptied before this, so nothing from an earlier opening is shown.
    acceptingValues.store(true);

    sizeFor(scaleToOpenAt());
    loadPictures();
    Picture* face = getPicture(layout::kFacePicture);
    faceWidth = face ? face->getWidth() : 0;
    faceHeight = face ? face->getHeight() : 0;
    // The height given to the host follows the face picture when there is one; the frame below
    // still takes the layout's scaled height.
    if (faceHeight > 0) rect.bottom = faceHeight;

    WindowedEditor::open(window);
    const Rect whole{0, 0, scale(layout::kEditorWidth), scale(layout::kEditorHeight)};
    frame = new (std::nothrow) EditorFrame(whole, reinterpret_cast<platform::NativeWindow>(window), this);
    if (!frame) {
        releasePictures();
        acceptingValues.store(false);
        return false;
    }
    frame->setBackgroundPicture(face);
    frame->setClickArea(whole);
    frame->setScale(scale);
    buildWidgets();
    // Set last: until then setParameter() and showPendingParameters() leave the half-built
    // controls alone.
    opened = true;
    return true;
}

// The layout's order is also the stacking order, as the frame puts later widgets on top. A widget
// that cannot be made or added is left out and its pointers stay null; the others still open.
void GuitarEditor::buildWidgets() {
    for (int i = 0; i < layout::kWidgetCount; ++i) {
        const layout::WidgetEntry& entry = layout::kWidgets[std::size_t(i)];
        Widget* widget = makeWidget(entry);
        if (!widget) continue;
        if (!frame->addWidget(widget)) {
            widget->release();  // the frame did not take it
            continue;
        }
        widgets[std::size_t(i)] = widget;
        giveFirstValue(entry, widget);
    }
    // The size menu lies over the logo, above the layout's widgets.
    if (!tables || !about) return;
    sizeMenu = new (std::nothrow) SizeMenu(scale(layout::kWidgets[0].bounds), &listener, kSizeMenuTag, about, scale);
    // The pointer is cleared when the frame refuses the menu, so sizeMenu does not outlast the
    // widget.
    if (sizeMenu && !frame->addWidget(sizeMenu)) {
        sizeMenu->release();
        sizeMenu = nullptr;
    }
}

// The caller receives the new widget and must hand it to the frame or release it. Null means that
// the allocation failed or the kind is unknown. The class made for each kind must match the cast
// in giveFirstValue().
Widget* GuitarEditor::makeWidget(const layout::WidgetEntry& entry) {
    using layout::WidgetKind;
    Picture* picture = getPicture(entry.picture);
    Picture* face = getPicture(layout::kFacePicture);
    // The layout is in pixels at 100 %; boxes scale by their edges, as the pictures were drawn.
    const Rect bounds = scale(entry.bounds);
    switch (entry.kind) {
        case WidgetKind::About:
            return new (std::nothrow) AboutOverlay(bounds, &listener, entry.tag, picture,
                                                   scale(layout::kAboutOpenBounds), scale(layout::kAboutPictureOffset));
        case WidgetKind::StepButton:
            return new (std::nothrow) PushButton(bounds, &listener, entry.tag, picture, true);
        case WidgetKind::Knob: {
            auto* knob = new (std::nothrow) DotKnob(bounds, &listener, entry.tag, face, picture, bounds.topLeft());
            if (knob && !scale.isOne()) {
                // The dot keeps its margin from the rim, and a drag its length on the screen.
                const float k = float(scale.factor());
                // Half the dot's width plus a margin of 2.5 pixels at 100 %: a dot 12 pixels wide
                // at a factor of 1.5 gives trunc(6 + 3.75) = 9. The drag becomes 200 × 1.5 = 300
                // pixels. At 100 % the knob keeps its own settings.
                if (picture) knob->setInset(truncateToInt(float(picture->getWidth()) * 0.5f + 2.5f * k));
                knob->setDragPixels(kDragPixels * k);
            }
            return knob;
        }
        case WidgetKind::LatchSwitch:
            return new (std::nothrow) StateSwitch(bounds, &listener, entry.tag, picture, kLatchStates);
        case WidgetKind::Led: {
            auto* led = new (std::nothrow) ToggleButton(bounds, &listener, entry.tag, picture);
            // The LED just shows the state; clicks are for the hotspot of the same entry, which
            // has no picture.
            if (led) led->setClickable(false);
            return led;
        }
        case WidgetKind::Hotspot:
            return new (std::nothrow) ToggleButton(bounds, &listener, entry.tag, nullptr);
        case WidgetKind::PickupSlider: {
            auto* slider = new (std::nothrow)
                PickupSlider(bounds, &listener, entry.tag, face, picture, getPicture(layout::kStringsPicture),
                             scale(layout::kPickupBackgroundOffset));
            // The drop is the difference of two scaled edges, which rounding can make a pixel
            // different from the scaled distance; this way it agrees with the scaled boxes.
            if (slider)
                slider->setOverlayDrop(scale(entry.bounds.top + PickupSlider::kOverlayDrop) - scale(entry.bounds.top));
            return slider;
        }
        case WidgetKind::Display: {
            // Cells of the scaled font, a scaled advance apart.
            constexpr int kCell = 8;
            // The spacing is what the scaled advance leaves beyond the scaled cell: a spacing of 2
            // at a factor of 1.5 gives 15 − 12 = 3.
            const int spacing = scale(kCell + layout::kDisplayCharacterSpacing) - scale(kCell);
            const int lineSpacing = scale(kCell + layout::kDisplayLineSpacing) - scale(kCell);
            return new (std::nothrow) LcdText(
                bounds, picture, layout::kDisplays[std::size_t(displayOf(entry.parameter))].characters, spacing,
                lineSpacing);
        }
        case WidgetKind::Menu: {
            auto* menu = new (std::nothrow)
                HiddenSelector(bounds, &listener, entry.tag, nullptr, nullptr, layout::kMenuStyle);
            // The entries are in place before the menu is in the frame.
            const ParameterInfo& choices = kParameters[entry.parameter];
            for (int k = 0; menu && k < choices.choiceCount; ++k) menu->addEntry(choices.choices[k], k);
            return menu;
        }
    }
    return nullptr;
}

// Files the widget where showParameter() will look for it, then shows the present value. The casts
// are unchecked and rely on makeWidget() having made that class for the same kind.
void GuitarEditor::giveFirstValue(const layout::WidgetEntry& entry, Widget* widget) {
    using layout::WidgetKind;
    switch (entry.kind) {
        case WidgetKind::About:
            about = static_cast<AboutOverlay*>(widget);
            break;
        case WidgetKind::Knob:
        case WidgetKind::LatchSwitch:
        case WidgetKind::PickupSlider: {
            auto* control = static_cast<ValueWidget*>(widget);
            valueControls[std::size_t(entry.parameter)] = control;
            control->setValue(handler.parameterValue(entry.parameter));
            break;
        }
        case WidgetKind::Led:
        case WidgetKind::Hotspot: {
            const int list = listOf(entry.parameter);
            ListPair& pair = lists[std::size_t(list)][std::size_t(entry.entry)];
            (entry.kind == WidgetKind::Led ? pair.led : pair.hotspot) = static_cast<ToggleButton*>(widget);
            const layout::ChoiceList& choices = layout::kLists[std::size_t(list)];
            // The selection is shown once, when the list's last hotspot arrives. The layout must
            // therefore place that hotspot after the list's other LEDs and hotspots, or those
            // would miss the first selection.
            if (entry.kind == WidgetKind::Hotspot && entry.entry == choices.count - 1)
                selectEntry(list, entryOf(handler.parameterValue(choices.parameter), choices.count));
            break;
        }
        case WidgetKind::Display:
            displays[std::size_t(displayOf(entry.parameter))].text = static_cast<LcdText*>(widget);
            // Text and menu of a pair arrive separately, and each arrival calls showChoice(),
            // which skips the half that is still null.
            showChoice(displayOf(entry.parameter), handler.parameterValue(entry.parameter));
            break;
        case WidgetKind::Menu:
            displays[std::size_t(displayOf(entry.parameter))].menu = static_cast<HiddenSelector*>(widget);
            showChoice(displayOf(entry.parameter), handler.parameterValue(entry.parameter));
            break;
        case WidgetKind::StepButton:
            break;
    }
}

// Clears the editor's pointers and releases nothing: the widgets go with the frame.
void GuitarEditor::forgetWidgets() {
    widgets.fill(nullptr);
    for (auto& list : lists) list.fill({});
    valueControls.fill(nullptr);
    displays.fill({});
    about = nullptr;
    sizeMenu = nullptr;
}

void GuitarEditor::close() {
    // Cleared before anything else, so that other threads stop leaving values even if the frame
    // has to stay for a while.
    acceptingValues.store(false);
    if (!frame) return;
    opened = false;
    // The frame is then still set, which is how open() and rebuildAtChosenScale() notice that
    // closing was put off.
    if (closesLater()) return;  // the widgets and their pictures stay until the click is handled
    // The focus is dropped while the widget and the frame still exist. The pictures go after the
    // frame, since its widgets and background use them.
    if (Widget* focus = frame->getFocusWidget()) focus->dropFocus(0);
    forgetWidgets();
    destroyFrame();
    releasePictures();
    // A thread that passed the acceptingValues test just before it was cleared may still have set
    // a bit.
    pendingMask.store(0);
    systemWindow = nullptr;
}

void GuitarEditor::showValues() { showPendingParameters(); }

void GuitarEditor::idle() {
    // Before the window's events: nothing of the old frame is on the stack now.
    if (rebuildPending) rebuildAtChosenScale();
    WindowedEditor::idle();
}

// Only the virtual key is handed on; the character and the modifiers are not.
int32_t GuitarEditor::onKeyDown(const KeyCode& key) { return handler.programKey(key.virt); }

void GuitarEditor::setParameter(int index, float value) {
    if (index < 0 || index >= kParameterCount) return;
    if (std::this_thread::get_id() == interfaceThread.load(std::memory_order_relaxed)) {
        // A value that comes while the editor is closed can be dropped: opening reads the present
        // values from the handler.
        if (frame && opened) showParameter(index, value);
        return;
    }
    if (!acceptingValues.load(std::memory_order_relaxed)) return;
    pendingValues[std::size_t(index)].store(value, std::memory_order_relaxed);
    // The value is stored first and the bit set with release order, which pairs with the acquire
    // in showPendingParameters(): whoever sees the bit also sees that value or a newer one.
    // Several changes between two idles leave just the last one to show.
    pendingMask.fetch_or(std::uint32_t(1) << index, std::memory_order_release);
}

void GuitarEditor::showPendingParameters() {
    // Taking and clearing the mask is one step, so a bit set right afterwards waits for the next
    // round. It comes before the frame test, so values pending for a closed editor are discarded.
    std::uint32_t pending = pendingMask.exchange(0, std::memory_order_acquire);
    if (!frame || !opened) return;
    // The loop ends with the highest bit set: a mask of binary 1001 shows parameters 0 and 3, then
    // stops.
    for (int index = 0; pending != 0; ++index, pending >>= 1)
        if (pending & 1) showParameter(index, pendingValues[std::size_t(index)].load(std::memory_order_relaxed));
}

// An `n` outside the list turns every LED off and leaves all hotspots clickable.
void GuitarEditor::selectEntry(int list, int n) {
    const layout::ChoiceList& choices = layout::kLists[std::size_t(list)];
    for (int i = 0; i < choices.count; ++i) {
        const ListPair& pair = lists[std::size_t(list)][std::size_t(i)];
        const bool chosen = i == n;
        if (pair.led) pair.led->setValue(chosen ? 1.0f : 0.0f);
        if (pair.hotspot) {
            pair.hotspot->setValue(chosen ? 1.0f : 0.0f);
            // The chosen entry takes no clicks, so a click cannot switch it off and leave the list
            // without a selection.
            pair.hotspot->setClickable(!chosen);
        }
    }
}

void GuitarEditor::showChoice(int display, float value) {
    const DisplayPair& pair = displays[std::size_t(display)];
    const int parameter = layout::kDisplays[std::size_t(display)].parameter;
    if (pair.text) {
        char text[kDisplayTextSize] = {};
        // The text comes from the handler's present parameter, not from `value`, which only places
        // the menu. The zeroed buffer gives an empty text if the handler writes nothing.
        handler.parameterDisplay(parameter, text, kDisplayTextSize);
        pair.text->setText(text);
    }
    // With 5 choices a value of 0.5 gives trunc(0.5 × 4.99) = 2, and 1.0 gives 4, the last entry.
    if (pair.menu) pair.menu->setCurrent(entryOf(value, kParameters[parameter].choiceCount), true);
}

void GuitarEditor::showParameter(int index, float value) {
    // Parameters above the last bound one can also be marked pending; they have no control and end
    // here.
    if (index < 0 || index > kLastBoundParameter) return;
    const int list = listOf(index);
    const int display = displayOf(index);
    if (list >= 0) {
        selectEntry(list, entryOf(value, layout::kLists[std::size_t(list)].count));
    } else if (display >= 0) {
        showChoice(display, value);
    } else if (ValueWidget* control = valueControls[std::size_t(index)]) {
        control->setValue(value);
    }
}

void GuitarEditor::controlChanged(Widget* control) {
    // The size menu is picked out by pointer before the rest, so its tag is not sent to the
    // handler as a parameter. The null test matters because sizeMenu is itself null when there is
    // no menu.
    if (control && control == sizeMenu) {
        chooseScale(SizeMenu::scaleOfEntry(sizeMenu->getCurrent(nullptr, true)));
        return;
    }
    // Both a null control and one that carries no value give null here and lead only to an update.
    // For a PopupSelector the handler gets the entry number as a float, 3.0 for entry 3, and not a
    // fraction of the range, so it has to tell by the tag which of the two it was given.
    auto* changed = dynamic_cast<ValueWidget*>(control);
    if (!changed) {
        postUpdate();
        return;
    }
    // A menu reports the entry chosen; every other control its value.
    if (auto* menu = dynamic_cast<PopupSelector*>(changed))
        handler.valueChanged(menu->getTag(), float(menu->getCurrent(nullptr, true)));
    else
        handler.valueChanged(changed->getTag(), changed->getValue());
}

}  // namespace zorvek
