// Told by a control after the user changed its value. User-interface thread.
#pragma once

namespace zorvek {

class Canvas;
class Widget;

class ValueListener {
public:
    virtual void controlChanged(Canvas& canvas, Widget* control) = 0;

protected:
    ~ValueListener() = default;
};

}  // namespace zorvek
