// The COM-shaped stream handed to an engine's TransferState: a view of the
// chunk stream that does not own it. Engine calls arrive on the thread of the
// chunk request.
#pragma once

#include "engine_interface.h"
#include "memory_stream.h"

namespace lumbra {

class EngineStreamAdapter {
public:
    explicit EngineStreamAdapter(MemoryStream& stream);
    EngineStream* stream() { return &com.base; }

    // The engine's stream pointer is a pointer to this: the C part comes first.
    struct Com {
        EngineStream base;
        MemoryStream* target;
        uint32_t references;
    };

private:
    Com com;
};

}  // namespace lumbra
