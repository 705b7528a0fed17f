/*
 * Runs a popup menu from its opening to a choice or a cancel, without touching a real window:
 * input comes in as screen points and keys, and the result is a state, a chosen identifier and a
 * change counter. The open panels form a stack, the root menu first and each open submenu above
 * its parent; each is laid out once when opened and painted from that layout. Pointer handlers
 * find the panel and row under the point, while keys act on the innermost panel alone. Both then
 * go through the same few steps that highlight, open, close or finish, and these count the
 * changes. The drawing helpers at the top serve only the painting.
 */
#include "platform/menu_tracker.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>

#include "platform/text_renderer.h"

namespace platform {

namespace {

// The panel's measures, in pixels at 100 %; each is scaled with the menu.
constexpr int kBorder = 1;
constexpr int kAccentHeight = 2;  // the amber strip along the top
constexpr int kPaddingY = 5;
constexpr int kMinimumItemHeight = 22;
constexpr int kSeparatorHeight = 9;
constexpr int kTextLeft = 28;      // room for the check mark
constexpr int kArrowRoom = 24;     // room for a submenu's arrow
constexpr int kTextRight = 16;
constexpr int kMinimumColumnWidth = 128;
constexpr int kDividerWidth = 1;
constexpr int kHighlightInset = 3;
constexpr int kAccentBarWidth = 3;
constexpr int kSubmenuOverlap = 3;
constexpr int kArmingDistance = 3;  // how far the pointer must go before a release chooses

// A dark amplifier-panel look: warm charcoal, amber accents, cream text.
constexpr Pixel kPanelTop = 0x2B2724;
constexpr Pixel kPanelBottom = 0x1C1A18;
constexpr Pixel kBorderColour = 0x5A4C40;
constexpr Pixel kAccent = 0xE8912D;
constexpr Pixel kAccentDeep = 0xB8641C;
constexpr Pixel kText = 0xEEE7DB;
constexpr Pixel kTextHighlighted = 0xFFFFFF;
constexpr Pixel kGreyed = 0x756C62;
constexpr Pixel kTitle = 0xC99A5B;
constexpr Pixel kHighlightTop = 0x5A3D22;
constexpr Pixel kHighlightBottom = 0x44301C;
constexpr Pixel kCheck = 0xFFB04A;
constexpr Pixel kSeparator = 0x3F3731;
constexpr Pixel kSeparatorShine = 0x35302B;
constexpr Pixel kDivider = 0x3A332D;

// Blends each of the three colour bytes on its own, in whole numbers: numerator 0 gives a,
// numerator equal to denominator gives b. From 0x10 to 0x20 at 1 of 4 a channel becomes 0x14. The
// byte above the three colours comes out as 0.
Pixel mix(Pixel a, Pixel b, int numerator, int denominator) {
    if (denominator <= 0) return a;
    auto channel = [&](int shift) {
        const int ca = int((a >> shift) & 0xFF), cb = int((b >> shift) & 0xFF);
        return Pixel((ca + (cb - ca) * numerator / denominator) & 0xFF) << shift;
    };
    return channel(16) | channel(8) | channel(0);
}

// The last row gets exactly the bottom colour because the steps are counted over h - 1; the max
// keeps a single-row area from having a denominator of 0, so it takes the top colour.
void verticalGradient(PixelSurface& surface, const Rect& area, Pixel top, Pixel bottom) {
    const int h = area.height();
    for (int y = area.top; y < area.bottom; ++y)
        surface.fillRect({area.left, y, area.right, y + 1}, mix(top, bottom, y - area.top, std::max(h - 1, 1)));
}

// Draws a shape given by its coverage of each pixel (0 to 1) inside `box`.
template <class Coverage>
void drawShape(PixelSurface& surface, const Rect& box, Pixel colour, Coverage coverage) {
    if (box.isEmpty()) return;
    // One byte of coverage per pixel, row after row without padding, which is why the width is
    // passed again as the row stride below.
    std::vector<std::uint8_t> map(std::size_t(box.width()) * std::size_t(box.height()));
    for (int y = 0; y < box.height(); ++y)
        for (int x = 0; x < box.width(); ++x) {
            // The shape is asked at the pixel's centre, hence the half. The clamp lets shapes
            // return values below 0 or above 1, which the conversion to a byte could not take.
            const float c = std::clamp(coverage(float(box.left + x) + 0.5f, float(box.top + y) + 0.5f), 0.0f, 1.0f);
            map[std::size_t(y) * std::size_t(box.width()) + std::size_t(x)] = std::uint8_t(std::lround(c * 255.0f));
        }
    surface.blendCoverage(map.data(), box.width(), box.height(), box.width(), box.topLeft(), colour,
                          surface.bounds());
}

float distanceToSegment(float px, float py, float ax, float ay, float bx, float by) {
    const float dx = bx - ax, dy = by - ay;
    // This is the squared length, which is what the projection divides by. When both ends coincide
    // it is 0, and t stays 0, so the result is the distance to that one point.
    const float length = dx * dx + dy * dy;
    const float t = length > 0.0f ? std::clamp(((px - ax) * dx + (py - ay) * dy) / length, 0.0f, 1.0f) : 0.0f;
    const float cx = ax + t * dx - px, cy = ay + t * dy - py;
    return std::sqrt(cx * cx + cy * cy);
}

// A check mark of two strokes, centred at (cx, cy), drawn at the scale (not enlarged).
void drawCheckMark(PixelSurface& surface, int cx, int cy, Pixel colour, UiScale s) {
    const float x = float(cx), y = float(cy), f = float(s.factor());
    const float halfWidth = 0.95f * f;
    // The box must hold both strokes with their soft edge, or the mark is cut off. At 100 % the
    // strokes reach from 4.5 left to 4.8 right of the centre and fade out 1.45 pixels further,
    // within the 6 and 7 allowed here.
    drawShape(surface, {cx - s(6), cy - s(6), cx + s(7), cy + s(7)}, colour, [&](float px, float py) {
        const float d = std::min(distanceToSegment(px, py, x - 4.5f * f, y + 0.2f * f, x - 1.5f * f, y + 3.5f * f),
                                 distanceToSegment(px, py, x - 1.5f * f, y + 3.5f * f, x + 4.8f * f, y - 4.0f * f));
        // Gives an edge one pixel wide: at 100 % the coverage is full up to 0.45 from the stroke's
        // middle line, half at 0.95 and nothing from 1.45 on.
        return halfWidth + 0.5f - d;
    });
}

// A small triangle pointing right, centred at (cx, cy): sampled 4 × 4 per pixel.
void drawArrow(PixelSurface& surface, int cx, int cy, Pixel colour, UiScale s) {
    const float f = float(s.factor());
    const float x0 = float(cx) - 2.0f * f, x1 = float(cx) + 2.5f * f, y = float(cy) + 0.5f * f, half = 4.0f * f;
    drawShape(surface, {cx - s(3), cy - s(5), cx + s(4), cy + s(6)}, colour, [&](float px, float py) {
        int inside = 0;
        for (int sy = 0; sy < 4; ++sy)
            for (int sx = 0; sx < 4; ++sx) {
                // px is a pixel's centre, so px - 0.5 is its left edge; the four samples lie at
                // 0.125, 0.375, 0.625 and 0.875 from there, and likewise downwards.
                const float qx = px - 0.5f + (float(sx) + 0.5f) / 4.0f, qy = py - 0.5f + (float(sy) + 0.5f) / 4.0f;
                if (qx < x0 || qx > x1) continue;
                // Half the triangle's height at this x: the full half at the left side x0,
                // shrinking evenly to 0 at the tip x1.
                const float reach = half * (x1 - qx) / (x1 - x0);
                if (std::fabs(qy - y) <= reach) ++inside;
            }
        return float(inside) / 16.0f;
    });
}

// The shift along one axis that moves [low, high) inside [first, last): back
// from the far edge first, then forward from the near one, which wins when the
// area is longer than the screen.
int shiftInto(int low, int high, int first, int last) {
    // With a screen of 0 to 1920, an area of 1850 to 2000 shifts by -80 and ends at the edge. One
    // of 0 to 2000 would also shift by -80, but then starts before 0, so the next line brings the
    // shift back to 0.
    int shift = high > last ? last - high : 0;
    if (low + shift < first) shift = first - low;
    return shift;
}

Rect fitInto(const Rect& area, const Rect& screen) {
    return area.offset(shiftInto(area.left, area.right, screen.left, screen.right),
                       shiftInto(area.top, area.bottom, screen.top, screen.bottom));
}

constexpr int kFontPixels = 13;

char32_t lowerAscii(char32_t c) { return (c >= 'A' && c <= 'Z') ? c - 'A' + 'a' : c; }

}  // namespace

// The fonts belong to the static array and last as long as the program, so a caller keeps the
// plain pointer and must not delete it. A scale that is not in kUiScales gets the first font.
const Font* menuFont(UiScale scale) {
    // Opened together, once: the back-ends of two editors' threads share them.
    static const std::array<std::unique_ptr<Font>, kUiScales.size()> fonts{
        Font::open("Sans", kUiScales[0](kFontPixels)), Font::open("Sans", kUiScales[1](kFontPixels)),
        Font::open("Sans", kUiScales[2](kFontPixels))};
    for (std::size_t k = 0; k < kUiScales.size(); ++k)
        if (kUiScales[k] == scale) return fonts[k].get();
    return fonts[0].get();
}

// The levels keep pointers into root and its submenus and do not copy them, so the menu must
// outlive the tracker and its items must not change meanwhile. With an empty root no level exists
// at all, which is why the input handlers ask isOpen before they index the innermost level.
MenuTracker::MenuTracker(const Menu& root, const PopupRequest& request, const Rect& screenArea, const Font* textFont)
    : font(textFont), scale(request.scale), screen(screenArea), rightButtonChooses(request.rightButtonChooses) {
    if (root.items.empty()) {
        current = State::Cancelled;  // nothing to show, nothing to choose
        return;
    }
    levels.push_back(makeLevel(root, request.position));
}

MenuTracker::~MenuTracker() = default;

// Lays out one panel in two passes: the first assigns items to columns and finds each column's
// width and height, the second stacks the rows. The boxes of rows and columns are relative to the
// panel's corner; only the area is in screen coordinates, already moved to fit the screen.
MenuTracker::Level MenuTracker::makeLevel(const Menu& menu, Point position) const {
    Level level;
    level.menu = &menu;
    // Laid out in pixels at 100 % (the text's measures taken back to them,
    // rounded up), then every box scaled by its edges: the rows lie where they
    // lie at 100 %, scaled, however many there are.
    const UiScale& s = scale;
    // Rounding up keeps the text from outgrowing its box once scaled again. At 150 % (three
    // halves) 20 pixels become (40 + 2) / 3 = 14, which scales back to 21; rounding down would
    // give 13 and a box too small.
    const auto unscaledUp = [&](int pixels) { return (pixels * 2 + s.halves() - 1) / s.halves(); };
    // The first row starts at 8 pixels at 100 %. openSubmenu and paintLevel compute the same sum,
    // so a change here must be made there too.
    const int top = kBorder + kAccentHeight + kPaddingY;
    const int lineHeight = font ? unscaledUp(font->lineHeight()) : 0;
    const int itemHeight = std::max(kMinimumItemHeight, lineHeight + 9);
    // Columns: each item that starts one (except the first) opens the next.
    std::vector<int> widths;
    std::vector<int> heights;
    int column = 0;
    level.columnOf.reserve(menu.items.size());
    for (std::size_t i = 0; i < menu.items.size(); ++i) {
        const MenuItem& item = menu.items[i];
        // The first item never opens a column, even if marked so, as that would leave an empty
        // column at the left.
        if (i > 0 && item.startsColumn) ++column;
        if (std::size_t(column) >= widths.size()) {
            widths.push_back(kMinimumColumnWidth);
            heights.push_back(0);
        }
        level.columnOf.push_back(column);
        if (item.kind != MenuItem::Kind::Separator) {
            const int text = font ? unscaledUp(font->measure(item.text)) : 0;
            // A text of 80 pixels needs 28 + 80 + 24 + 16 = 148, more than the minimum of 128. The
            // arrow's room is added for every item, so commands and submenus share one text width.
            widths[std::size_t(column)] = std::max(widths[std::size_t(column)], kTextLeft + text + kArrowRoom + kTextRight);
        }
        heights[std::size_t(column)] += item.kind == MenuItem::Kind::Separator ? kSeparatorHeight : itemHeight;
    }
    int left = kBorder;
    const int tallest = heights.empty() ? 0 : *std::max_element(heights.begin(), heights.end());
    std::vector<int> y(widths.size(), top);
    std::vector<int> lefts;
    for (std::size_t c = 0; c < widths.size(); ++c) {
        lefts.push_back(left);
        // Every column gets the height of the tallest, so shorter ones end in empty space that
        // belongs to no row.
        level.columns.push_back(s(Rect{left, top, left + widths[c], top + tallest}));
        // A divider is added only between columns. For widths of 128 and 148 the columns lie at 1
        // to 129 and 130 to 278, and with the right border the panel is 279 wide at 100 %.
        left += widths[c] + (c + 1 < widths.size() ? kDividerWidth : 0);
    }
    for (std::size_t i = 0; i < menu.items.size(); ++i) {
        const std::size_t c = std::size_t(level.columnOf[i]);
        const int h = menu.items[i].kind == MenuItem::Kind::Separator ? kSeparatorHeight : itemHeight;
        level.items.push_back(s(Rect{lefts[c], y[c], lefts[c] + widths[c], y[c] + h}));
        y[c] += h;
    }
    const int width = s(left + kBorder);
    const int height = s(top + tallest + kPaddingY + kBorder);
    level.area = fitInto({position.x, position.y, position.x + width, position.y + height}, screen);
    return level;
}

Rect MenuTracker::levelArea(int level) const {
    if (level < 0 || level >= levelCount()) return {};
    return levels[std::size_t(level)].area;
}

// Unlike the other queries, which answer a level that is not open with an empty area or -1, this
// one throws std::out_of_range, since there is no menu to refer to.
const Menu& MenuTracker::levelMenu(int level) const { return *levels.at(std::size_t(level)).menu; }

int MenuTracker::highlighted(int level) const {
    if (level < 0 || level >= levelCount()) return -1;
    return levels[std::size_t(level)].highlight;
}

Rect MenuTracker::itemArea(int level, int index) const {
    if (level < 0 || level >= levelCount()) return {};
    const Level& l = levels[std::size_t(level)];
    if (index < 0 || std::size_t(index) >= l.items.size()) return {};
    const Rect& r = l.items[std::size_t(index)];
    // The rows are stored relative to the panel; this takes them back to the screen, where the
    // pointer and the placing of submenus are measured.
    return {l.area.left + r.left, l.area.top + r.top, l.area.left + r.right, l.area.top + r.bottom};
}

// Without this call, moving the pointer never arms the release; only a press inside a panel does.
void MenuTracker::setStartPointer(Point screenPoint) {
    startPointer = screenPoint;
    startKnown = true;
}

// The levels stay as they are, so the panels can still be queried after the end. The identifier is
// -1 for every state except Chosen.
void MenuTracker::finish(State state, int identifier) {
    current = state;
    chosenIdentifier = state == State::Chosen ? identifier : -1;
    ++changes;
}

// Keeps the levels 0 to `level` and drops the deeper ones: with three open, closing above 0 leaves
// the root alone. The parent keeps its highlight, so the keyboard goes on from the item whose
// submenu was closed. Nothing is counted when there is nothing to close.
void MenuTracker::closeLevelsAbove(int level) {
    if (levelCount() <= level + 1) return;
    levels.resize(std::size_t(level) + 1);
    levels.back().submenuFrom = -1;
    ++changes;
}

// An index of -1 clears the highlight. Setting the same index again does not count as a change, so
// pointer moves within one row leave the counter alone. The level must be open; it is not checked,
// and deeper levels are not closed here.
void MenuTracker::setHighlight(int level, int index) {
    Level& l = levels[std::size_t(level)];
    if (l.highlight == index) return;
    l.highlight = index;
    ++changes;
}

// Opens the submenu of an item as the level above its own, after closing whatever was open there.
// An item that is no submenu, or whose submenu is missing or empty, only has the closing done, so
// callers compare levelCount to learn whether a panel opened.
void MenuTracker::openSubmenu(int level, int index) {
    Level& parent = levels[std::size_t(level)];
    // The pointer moving along the parent item must not rebuild the open submenu, which would lose
    // its highlight and any levels above it.
    if (parent.submenuFrom == index && levelCount() > level + 1) return;
    closeLevelsAbove(level);
    const MenuItem& item = parent.menu->items[std::size_t(index)];
    if (item.kind != MenuItem::Kind::Submenu || !item.submenu || item.submenu->items.empty()) return;
    const Rect itemOnScreen = itemArea(level, index);
    const int overlap = scale(kSubmenuOverlap);
    const int top = scale(kBorder + kAccentHeight + kPaddingY);
    // Raised by the top margin so that the child's first row lines up with the item: for an item
    // at y 200 at 100 % the panel starts at 192 and its first row at 200. The small overlap leaves
    // no gap for the pointer to cross.
    Level child = makeLevel(*item.submenu, {itemOnScreen.right - overlap, itemOnScreen.top - top});
    if (child.area.left < itemOnScreen.right - overlap) {
        // No room on the right: it opens to the left of the item instead.
        const int width = child.area.width();
        // makeLevel has already pushed the panel into the screen, and a left edge short of the
        // wanted one shows it. On a screen ending at 1920, an item at 1700 to 1850 with a child
        // 150 wide wants 1847, is pushed to 1770, and so opens at 1553 to 1703 instead of covering
        // its item.
        child.area.left = itemOnScreen.left + overlap - width;
        child.area.right = child.area.left + width;
        child.area = fitInto(child.area, screen);
    }
    // Indexed anew instead of through a reference, and done before the push_back, which may move
    // the levels in memory.
    levels[std::size_t(level)].submenuFrom = index;
    levels.push_back(std::move(child));
    ++changes;
}

// Searches from the innermost panel outwards, because a submenu overlaps its parent and lies over
// it. On a hit the index is -1 when the point is on a border, the padding or a divider; on a miss
// neither output is written.
bool MenuTracker::locate(Point p, int& level, int& index) const {
    for (int l = levelCount() - 1; l >= 0; --l) {
        const Level& candidate = levels[std::size_t(l)];
        if (!candidate.area.contains(p)) continue;
        level = l;
        index = -1;
        const Point inside{p.x - candidate.area.left, p.y - candidate.area.top};
        for (std::size_t i = 0; i < candidate.items.size(); ++i)
            if (candidate.items[i].contains(inside)) index = int(i);
        return true;
    }
    return false;
}

// Walks from `from` in steps of direction, wrapping at both ends, and gives the first selectable
// item or -1. Starting outside the list is meant: -1 going forward tries item 0 first, and count
// going back tries the last one. The count of tries ends the walk, and the last try is `from`
// itself when it is inside, so a sole selectable item stays lit.
int MenuTracker::stepSelectable(int level, int from, int direction) const {
    const std::vector<MenuItem>& items = levels[std::size_t(level)].menu->items;
    const int count = int(items.size());
    if (count == 0) return -1;
    int i = from;
    for (int tries = 0; tries < count; ++tries) {
        i += direction;
        if (i < 0) i = count - 1;
        if (i >= count) i = 0;
        if (items[std::size_t(i)].isSelectable()) return i;
    }
    return -1;
}

// Goes to the selectable item of the next column whose middle is nearest in height to the lit one;
// of two equally near, the earlier wins. With nothing lit, no column on that side or nothing
// selectable in it, the highlight stays.
void MenuTracker::moveAcrossColumns(int level, int direction) {
    const Level& l = levels[std::size_t(level)];
    if (l.highlight < 0) return;
    const int target = l.columnOf[std::size_t(l.highlight)] + direction;
    const Rect& from = l.items[std::size_t(l.highlight)];
    const int middle = (from.top + from.bottom) / 2;
    int best = -1, bestDistance = 0;
    for (std::size_t i = 0; i < l.items.size(); ++i) {
        if (l.columnOf[i] != target || !l.menu->items[i].isSelectable()) continue;
        const int distance = std::abs((l.items[i].top + l.items[i].bottom) / 2 - middle);
        if (best < 0 || distance < bestDistance) {
            best = int(i);
            bestDistance = distance;
        }
    }
    if (best >= 0) setHighlight(level, best);
}

void MenuTracker::choose(int level, int index) {
    const MenuItem& item = levels[std::size_t(level)].menu->items[std::size_t(index)];
    if (item.kind == MenuItem::Kind::Command) {
        finish(State::Chosen, item.identifier);
    } else if (item.kind == MenuItem::Kind::Submenu) {
        openSubmenu(level, index);
        // A submenu opened this way gets its first selectable item lit, so the keyboard can go on
        // at once; one opened by the pointer starts without a highlight. The test covers a submenu
        // that did not open.
        if (levelCount() > level + 1) setHighlight(level + 1, stepSelectable(level + 1, -1, 1));
    }
}

// Lets the highlight follow the pointer and keeps the open submenus in step with it: resting on a
// submenu item opens it, any other place on a panel closes the levels above that panel. Off all
// panels the levels stay open, so the pointer may stray on its way to a submenu.
void MenuTracker::pointerMoved(Point p) {
    if (!isOpen()) return;
    const int arming = scale(kArmingDistance);
    // Either axis alone can arm, and only beyond the distance: at 100 % a move of 3 pixels does
    // not, one of 4 does. Once set it stays set, even if the pointer comes back.
    if (startKnown && !armed && (std::abs(p.x - startPointer.x) > arming || std::abs(p.y - startPointer.y) > arming))
        armed = true;
    int level = 0, index = -1;
    if (!locate(p, level, index)) {
        // Off every panel: the innermost one shows no highlight (its parents keep theirs).
        setHighlight(levelCount() - 1, -1);
        return;
    }
    const MenuItem* item = index >= 0 ? &levels[std::size_t(level)].menu->items[std::size_t(index)] : nullptr;
    if (!item || !item->isSelectable()) {
        closeLevelsAbove(level);
        setHighlight(level, -1);
        return;
    }
    setHighlight(level, index);
    if (item->kind == MenuItem::Kind::Submenu)
        openSubmenu(level, index);
    else
        closeLevelsAbove(level);
}

// A press with any button outside all panels cancels the menu. Inside it arms the release and may
// open a submenu, but a command is only chosen when the button comes up.
void MenuTracker::buttonPressed(MouseButton, Point p) {
    if (!isOpen()) return;
    int level = 0, index = -1;
    if (!locate(p, level, index)) {
        finish(State::Cancelled, -1);
        return;
    }
    armed = true;
    if (index < 0 || !levels[std::size_t(level)].menu->items[std::size_t(index)].isSelectable()) return;
    setHighlight(level, index);
    if (levels[std::size_t(level)].menu->items[std::size_t(index)].kind == MenuItem::Kind::Submenu)
        openSubmenu(level, index);
}

void MenuTracker::buttonReleased(MouseButton button, Point p) {
    // The release of the click that opened the menu arrives here unarmed and is dropped; otherwise
    // it would choose whatever row appeared under the pointer.
    if (!isOpen() || !armed) return;
    if (button == MouseButton::Middle || (button == MouseButton::Right && !rightButtonChooses)) return;
    int level = 0, index = -1;
    // A release off the panels or between the rows leaves the menu open, so a drag that misses can
    // be tried again.
    if (!locate(p, level, index) || index < 0) return;
    if (levels[std::size_t(level)].menu->items[std::size_t(index)].kind == MenuItem::Kind::Command)
        choose(level, index);
}

// Acts on the innermost level, whose items are the ones the arrows walk through. Right and Left
// first serve submenus and columns in turn: Right opens a lit submenu, else goes one column over;
// Left goes one column back, else closes the submenu, and in the root's first column does nothing.
void MenuTracker::keyPressed(MenuKey key, char32_t character) {
    if (!isOpen()) return;
    const int level = levelCount() - 1;
    const int lit = levels[std::size_t(level)].highlight;
    const std::vector<MenuItem>& items = levels[std::size_t(level)].menu->items;
    switch (key) {
        case MenuKey::Down: setHighlight(level, stepSelectable(level, lit, 1)); break;
        // With nothing lit the walk starts at 0 and steps back, so it wraps and tries the last
        // item first.
        case MenuKey::Up: setHighlight(level, stepSelectable(level, lit < 0 ? 0 : lit, -1)); break;
        case MenuKey::Home: setHighlight(level, stepSelectable(level, -1, 1)); break;
        case MenuKey::End: setHighlight(level, stepSelectable(level, int(items.size()), -1)); break;
        case MenuKey::Right:
            if (lit >= 0 && items[std::size_t(lit)].kind == MenuItem::Kind::Submenu)
                choose(level, lit);
            else
                moveAcrossColumns(level, 1);
            break;
        case MenuKey::Left: {
            const bool columnOnTheLeft = lit >= 0 && levels[std::size_t(level)].columnOf[std::size_t(lit)] > 0;
            if (columnOnTheLeft)
                moveAcrossColumns(level, -1);
            else if (level > 0)
                closeLevelsAbove(level - 1);
            break;
        }
        case MenuKey::Enter:
            if (lit >= 0) choose(level, lit);
            break;
        case MenuKey::Escape:
            // Closes one submenu at a time; only in the root does it cancel the whole menu.
            if (level > 0)
                closeLevelsAbove(level - 1);
            else
                finish(State::Cancelled, -1);
            break;
        case MenuKey::Character: {
            const char32_t wanted = lowerAscii(character);
            const int count = int(items.size());
            for (int step = 1; step <= count; ++step) {
                // Starts after the lit item and wraps, ending with the lit one itself, so
                // repeating a letter cycles through the items that begin with it. With item 2 of 5
                // lit the order is 3, 4, 0, 1, 2; with none lit it starts at 0. A match is only
                // highlighted, not chosen.
                const int i = ((lit < 0 ? -1 : lit) + step + count) % count;
                const MenuItem& item = items[std::size_t(i)];
                if (item.isSelectable() && !item.text.empty() &&
                    lowerAscii(char32_t(static_cast<unsigned char>(item.text[0]))) == wanted) {
                    setHighlight(level, i);
                    break;
                }
            }
            break;
        }
    }
}

// Draws one panel in its own coordinates, with its top left corner at (0, 0) of the surface,
// whatever its place on the screen. The order matters: background, frame and strip first, then
// dividers, then each row's highlight under its mark and text.
void MenuTracker::paintLevel(int level, PixelSurface& surface) const {
    if (level < 0 || level >= levelCount()) return;
    const Level& l = levels[std::size_t(level)];
    const UiScale& s = scale;
    const int border = s(kBorder), padding = s(kPaddingY);
    const int top = s(kBorder + kAccentHeight + kPaddingY);
    const int w = l.area.width(), h = l.area.height();
    verticalGradient(surface, {0, 0, w, h}, kPanelTop, kPanelBottom);
    for (int inset = 0; inset < border; ++inset)
        surface.frameRect({inset, inset, w - inset, h - inset}, kBorderColour);
    for (int x = border; x < w - border; ++x)
        surface.fillRect({x, border, x + 1, border + s(kAccentHeight)}, mix(kAccent, kAccentDeep, x, w));
    // Starts at the second column: the divider fills the gap that makeLevel left just before each
    // column's left edge.
    for (std::size_t c = 1; c < l.columns.size(); ++c) {
        const int x = l.columns[c].left - s(kDividerWidth);
        surface.fillRect({x, top, x + s(kDividerWidth), h - padding - border}, kDivider);
    }
    const int ascent = font ? font->ascent() : 0;
    const int lineHeight = font ? font->lineHeight() : 0;
    const int line = s(1);
    for (std::size_t i = 0; i < l.items.size(); ++i) {
        const MenuItem& item = l.menu->items[i];
        const Rect& r = l.items[i];
        const int middle = (r.top + r.bottom) / 2;
        if (item.kind == MenuItem::Kind::Separator) {
            surface.fillRect({r.left + s(10), middle, r.right - s(10), middle + line}, kSeparator);
            surface.fillRect({r.left + s(10), middle + line, r.right - s(10), middle + 2 * line}, kSeparatorShine);
            continue;
        }
        const bool lit = int(i) == l.highlight && item.isSelectable();
        if (lit) {
            const Rect bar{r.left + s(kHighlightInset), r.top + line, r.right - s(kHighlightInset), r.bottom - line};
            verticalGradient(surface, bar, kHighlightTop, kHighlightBottom);
            surface.fillRect({bar.left, bar.top, bar.left + s(kAccentBarWidth), bar.bottom}, kAccent);
        }
        Pixel colour = lit ? kTextHighlighted : kText;
        if (item.kind == MenuItem::Kind::Greyed) colour = kGreyed;
        if (item.kind == MenuItem::Kind::Title) colour = kTitle;
        if (item.checked) drawCheckMark(surface, r.left + s(kTextLeft / 2 + 1), middle, kCheck, s);
        if (font) {
            // Centres the font's line in the row, then goes down by the ascent to the baseline.
            // With a row of 24, a line of 15 and an ascent of 12 the text stands at 4 + 12 = 16
            // below the row's top.
            const int baseline = r.top + (r.height() - lineHeight) / 2 + ascent;
            // Keeps the text out of the check mark's room on the left and, on the right, ends it
            // where the submenu arrow begins.
            const Rect clip{r.left + s(kTextLeft), r.top, r.right - s(kTextRight), r.bottom};
            font->draw(surface, {r.left + s(kTextLeft), baseline}, item.text, colour, clip);
        }
        if (item.kind == MenuItem::Kind::Submenu) drawArrow(surface, r.right - s(14), middle, lit ? kAccent : kText, s);
    }
}

}  // namespace platform
