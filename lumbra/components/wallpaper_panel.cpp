/*
 * Paints a panel's background by tiling a bitmap, with margins that stay at the edges. A paint
 * call passes the wpSkipOwnPaint check and reaches TWPControl::Paint, which hands over to OnPaint,
 * fills with the plain colour or lets TWallPaper draw. TWallPaper cuts each axis into spans
 * separately and draws the row and column pairs that meet the clip.
 */
#include "lumbra/components/wallpaper_panel.h"

#include <vector>

namespace lumbra {
namespace {

// One run of tiles along an axis: source [from, to) drawn at `at`.
struct Span {
    int32_t from;
    int32_t to;
    int32_t at;
};

// The tiles along one axis of `length` pixels for a bitmap of `size` with
// margins `head` and `tail` and the first tile starting at `offset`.
std::vector<Span> spans(int32_t length, int32_t size, int32_t head, int32_t tail, int32_t offset) {
    std::vector<Span> out;
    if (size <= 0 || length <= 0) return out;
    if (head == 0 && tail == 0) {
        for (int32_t at = 0; at < length; at += size) out.push_back({0, std::min(size, length - at), at});
        return out;
    }
    // The clamps keep middleFrom <= middleTo <= size even when the margins overlap. Size 100, head
    // 10, tail 20, length 250 and offset 0 put source 0 to 80 at 0, 10 to 80 at 80 and 150, 10 to
    // 20 at 220, and 80 to 100 at 230.
    const int32_t middleFrom = std::clamp(head, 0, size), middleTo = std::clamp(size - tail, middleFrom, size);
    const int32_t end = std::max(length - tail, 0);  // where the tail part goes
    int32_t at = 0;
    const int32_t first = std::clamp(offset, 0, middleTo);
    if (middleTo > first) {
        out.push_back({first, first + std::min(middleTo - first, end), 0});
        at = middleTo - first;
    }
    // An empty middle would make the step 0 and the loop endless.
    if (middleTo > middleFrom)
        for (; at < end; at += middleTo - middleFrom) out.push_back({middleFrom, middleFrom + std::min(middleTo - middleFrom, end - at), at});
    if (tail > 0) out.push_back({size - std::min(tail, size), size, end});
    return out;
}

}  // namespace

void TQuickWinControl::paint(Canvas& canvas) { controls::WindowedControl::paint(canvas); }

void TQuickCustomControl::paint(Canvas& canvas) {
    if (!(PaintOptions & wpSkipOwnPaint)) Paint(canvas);
}

int32_t TWallPaper::PaintPart(Canvas& canvas, Rect source, Rect target) const {
    if (!target.intersects(canvas.clipRect())) return 0;
    // The bitmap draws on the raw view, so control coordinates need the canvas offset.
    Bitmap.Draw(canvas.view(), target.left + canvas.offset().x, target.top + canvas.offset().y,
                Rect{source.left, source.top, source.left + target.width(), source.top + target.height()});
    return 1;
}

int32_t TWallPaper::Paint(Canvas& canvas, const Rect& client) const {
    if (Bitmap.Empty()) return 0;
    const auto columns = spans(client.width(), Bitmap.Width(), MarginLeft, MarginRight, TileOffset.x);
    const auto rows = spans(client.height(), Bitmap.Height(), MarginTop, MarginBottom, TileOffset.y);
    int32_t drawn = 0;
    for (const Span& row : rows)
        for (const Span& column : columns) {
            const Rect target =
                Rect::sized(client.left + column.at, client.top + row.at, column.to - column.from, row.to - row.from);
            drawn += PaintPart(canvas, Rect{column.from, row.from, column.to, row.to}, target);
        }
    return drawn;
}

TWPControl::TWPControl() {
    opaque = true;
    color = controls::clBlack;
    showHint = true;
}

void TWPControl::SetWallPaper(const TDIBmp& bitmap) {
    wallPaper.Bitmap.Assign(bitmap);
    invalidate();
}

void TWPControl::setBounds(const Rect& area) {
    // Compared before the base call overwrites the old position; a pure resize does not fire
    // OnMove.
    const bool moved = area.left != left() || area.top != top();
    Control::setBounds(area);
    if (moved && OnMove) OnMove(this);
}

void TWPControl::Paint(Canvas& canvas) {
    if (OnPaint) {
        // OnPaint replaces the wallpaper, and lastTiles keeps its earlier value.
        OnPaint(canvas);
        return;
    }
    if (wallPaper.Bitmap.Empty()) {
        lastTiles = 0;
        canvas.fillRect(canvas.clipRect(), color);
        return;
    }
    lastTiles = wallPaper.Paint(canvas, Rect{0, 0, width(), height()});
}

}  // namespace lumbra
