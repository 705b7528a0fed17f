// The windowed control bases of the bridge's panel and the panel itself: a
// container that paints a wallpaper bitmap behind its child controls and can
// take files dropped from the desktop. User-interface thread.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "dibmp.h"
#include "notify_event.h"
#include "lumbra/controls/control.h"

namespace lumbra {

using controls::Canvas;
using controls::Point;

// Paint options of windowed controls, by bit. The frame of a form is always
// painted off-screen and nothing is erased before painting, so only
// wpSkipOwnPaint changes what is drawn.
constexpr uint8_t wpBuffered = 1 << 0;
constexpr uint8_t wpParentFirst = 1 << 1;
constexpr uint8_t wpSkipOwnPaint = 1 << 2;
constexpr uint8_t wpNormalErase = 1 << 3;
constexpr uint8_t wpUpdateAfterErase = 1 << 4;

class TQuickWinControl : public controls::WindowedControl {
public:
    uint8_t PaintOptions = 0;
    void paint(Canvas& canvas) override;
};

class TQuickCustomControl : public TQuickWinControl {
public:
    // Paints on the control's canvas, unless wpSkipOwnPaint is set.
    void paint(Canvas& canvas) override;

protected:
    virtual void Paint(Canvas& canvas) { TQuickWinControl::paint(canvas); }
};

class TExtraQuickCustomControl : public TQuickCustomControl {
public:
    // While set, files dropped from the desktop arrive here: their full names
    // and the drop point in client coordinates.
    std::function<void(const std::vector<std::string>& files, Point at)> OnDropFiles;

    bool acceptsFiles() const override { return static_cast<bool>(OnDropFiles); }
    void filesDropped(const std::vector<std::string>& files, Point at) override {
        if (OnDropFiles) OnDropFiles(files, at);
    }
};

// A bitmap tiled over a window's client area, with optional border margins
// whose parts stay at the edges.
class TWallPaper {
public:
    TDIBmp Bitmap;
    int32_t MarginLeft = 0;
    int32_t MarginTop = 0;
    int32_t MarginRight = 0;
    int32_t MarginBottom = 0;
    Point TileOffset;

    // Tiles `client` (in canvas coordinates); draws only what meets the
    // canvas's paintable area. Returns the tiles drawn.
    int32_t Paint(Canvas& canvas, const Rect& client) const;

private:
    int32_t PaintPart(Canvas& canvas, Rect source, Rect target) const;
};

enum TWPControlOption { wpPlainBackground = 0 };
using TWPControlOptions = uint8_t;

class TWPControl : public TExtraQuickCustomControl {
public:
    TWPControl();

    const TDIBmp& WallPaper() const { return wallPaper.Bitmap; }
    // Copies the bitmap.
    void SetWallPaper(const TDIBmp& bitmap);
    TWPControlOptions Options = 0;
    std::function<void(Canvas& canvas)> OnPaint;
    // The panel moved within its parent.
    TNotifyEvent OnMove;

    void setBounds(const Rect& bounds) override;
    using Control::setBounds;

    // The tiles the last paint drew (a wallpaper the size of the panel: one).
    int32_t LastTileCount() const { return lastTiles; }

protected:
    void Paint(Canvas& canvas) override;

private:
    TWallPaper wallPaper;
    int32_t lastTiles = 0;
};

}  // namespace lumbra
