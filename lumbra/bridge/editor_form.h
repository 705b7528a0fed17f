// The window contents of a bridge editor, as the base editor sees them.
// User-interface thread.
#pragma once

#include <cstdint>

namespace lumbra {

class EditorForm {
public:
    virtual ~EditorForm() = default;
    virtual int32_t left() const = 0;
    virtual int32_t top() const = 0;
    virtual int32_t clientWidth() const = 0;
    virtual int32_t clientHeight() const = 0;
    virtual bool hasParent() const = 0;
    virtual void moveTo(int32_t x, int32_t y) = 0;
    virtual void show() = 0;
    virtual void hide() = 0;
    virtual void detachFromParent() = 0;
    virtual void invalidate() = 0;
};

}  // namespace lumbra
