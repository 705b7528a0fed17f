/*
 * The interface between the lumbra bridge and a sound engine library.
 *
 * An engine is a shared library named PTEngine.so that exports, unmangled,
 *
 *     int32_t CreatePlumoInstance(HostInstance* host, EngineInstance** engineOut);
 *
 * It stores a pointer to its engine object through engineOut (leaving it null
 * means "no engine"); the result is not used. The object starts with the
 * table of operations and the current program of each MIDI channel; the
 * engine's own data may follow. Every operation takes the object first.
 *
 * Threads and the bridge lock: the bridge serialises its calls with one lock
 * per plug-in object. "locked" below means the call comes with that lock held
 * (never two such calls at once); "unlocked" calls come on whatever host
 * thread asks, possibly while a locked call runs on the audio thread.
 *
 * Errors: a C++ exception thrown from a processing call (MidiIn to EndBlock)
 * makes the bridge stop using the engine for the life of the plug-in object
 * and show "An error occured in the processing of Plumotrack."; exceptions
 * from TransferState are ignored; one from CreatePlumoInstance (or from the
 * Control calls right after it) leaves the bridge without an engine. An engine that crashes (a bad pointer, an
 * abort) instead of throwing takes the host down with it: nothing can catch
 * that.
 *
 * This header is plain C and also compiles as C++.
 */
#ifndef LUMBRA_ENGINE_INTERFACE_H
#define LUMBRA_ENGINE_INTERFACE_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

/* A COM-shaped stream over the state chunk (TransferState). Results are 0 on
 * success, ENGINE_STREAM_NOT_IMPLEMENTED for the operations the bridge does
 * not offer. Reading past the end reads fewer bytes (done < size), never
 * beyond the chunk. The whole chunk stays below 2^31 bytes: a Seek beyond
 * 2^31 - 1 fails (0x80070057) and so does a Write that would end beyond it
 * (0x80030070, nothing written). */
#define ENGINE_STREAM_NOT_IMPLEMENTED ((int32_t)0x80004001u)

typedef struct EngineStream EngineStream;
typedef struct EngineStreamOps {
    int32_t (*QueryInterface)(EngineStream* s, const void* iid, void** object);
    uint32_t (*AddRef)(EngineStream* s);
    uint32_t (*Release)(EngineStream* s);
    int32_t (*Read)(EngineStream* s, void* buffer, uint32_t size, uint32_t* done);
    int32_t (*Write)(EngineStream* s, const void* buffer, uint32_t size, uint32_t* done);
    int32_t (*Seek)(EngineStream* s, int64_t move, uint32_t origin /* 0 set, 1 current, 2 end */,
                    uint64_t* newPosition);
    int32_t (*SetSize)(EngineStream* s, uint64_t size);
    int32_t (*CopyTo)(EngineStream* s, EngineStream* target, uint64_t size, uint64_t* read, uint64_t* written);
    int32_t (*Commit)(EngineStream* s, uint32_t flags);
    int32_t (*Revert)(EngineStream* s);
    int32_t (*LockRegion)(EngineStream* s, uint64_t offset, uint64_t size, uint32_t type);
    int32_t (*UnlockRegion)(EngineStream* s, uint64_t offset, uint64_t size, uint32_t type);
    int32_t (*Stat)(EngineStream* s, void* statistics, uint32_t flags);
    int32_t (*Clone)(EngineStream* s, EngineStream** copy);
} EngineStreamOps;
struct EngineStream {
    const EngineStreamOps* ops;
};

typedef struct EngineInstance EngineInstance;

/* The codes of Control, with the value each comes with and what it answers. */
typedef enum EngineControlCode {
    ENGINE_CONTROL_LATENCY = 0,       /* the host's output latency in samples (locked, processing) */
    ENGINE_CONTROL_BLOCK_SIZE = 1,    /* the block size (unlocked, when the host changes it) */
    ENGINE_CONTROL_SAMPLE_RATE = 2,   /* the sample rate, rounded (unlocked, when the host changes it) */
    ENGINE_CONTROL_CREATED = 3,       /* with value 1, right after creation (locked) */
    ENGINE_CONTROL_PROGRAM_COUNT = 4, /* with value 0: answer the number of MIDI programs (unlocked) */
    ENGINE_CONTROL_OUTPUT_PAIRS = 5   /* with the number of stereo output pairs, 16 (locked, after creation):
                                       * answering 0 makes the bridge never call the engine again */
} EngineControlCode;

/* The code of Command: the user pressed the editor's show button. */
enum { ENGINE_COMMAND_SHOW = 2 };
/* The code of Transport: playback stopped. */
enum { ENGINE_TRANSPORT_STOPPED = 2 };

typedef struct EngineOps {
    /* locked. The object is gone afterwards. */
    void (*Release)(EngineInstance* e);
    /* code: an EngineControlCode; the thread and lock are the code's */
    int32_t (*Control)(EngineInstance* e, int32_t code, int32_t zero, int32_t value);
    /* unlocked, the host's idle time */
    void (*Idle)(EngineInstance* e);
    /* unlocked; code ENGINE_COMMAND_SHOW */
    void (*Command)(EngineInstance* e, int32_t code);
    void* unused4; /* never called */
    /* locked; saving -1: write the state at the stream position; 0: read it */
    void (*TransferState)(EngineInstance* e, EngineStream* stream, int32_t saving);
    void* unused6; /* never called */
    void* unused7; /* never called */
    /* unlocked; write the zero-terminated name of MIDI program `index` into the 257-byte buffer */
    void (*GetName)(EngineInstance* e, int32_t zero, int32_t index, int32_t zero2, char* buffer);
    /* locked, processing: one MIDI message, status byte in the low byte, then data 1, data 2 */
    void (*MidiIn)(EngineInstance* e, uint32_t data);
    /* locked, processing; code ENGINE_TRANSPORT_STOPPED */
    void (*Transport)(EngineInstance* e, int32_t code);
    /* locked, processing: the song position in quarter notes (with the bridge's offset);
     * mode 1 flag 0 for the first sync after a transport change, else mode -1 flag 1 */
    void (*SyncPosition)(EngineInstance* e, double position, int32_t mode, int32_t flag);
    /* locked, processing, on a transport change */
    void (*SetTempo)(EngineInstance* e, float bpm);
    /* locked, processing: write the next `frames` samples of every output given to BeginBlock */
    void (*Render)(EngineInstance* e, int32_t frames);
    /* locked, processing: 32 outputs (16 stereo pairs); the block's Render calls
     * together write exactly `frames` samples. timeValid 0: nanoSeconds is 0. */
    void (*BeginBlock)(EngineInstance* e, float** outputs, double nanoSeconds, int32_t frames, int32_t timeValid);
    /* locked, processing */
    void (*EndBlock)(EngineInstance* e);
} EngineOps;

struct EngineInstance {
    const EngineOps* ops;
    uint8_t ChannelPrograms[16]; /* current program of MIDI channels 0 to 15, read unlocked */
    /* the engine's own data may follow */
};

typedef struct HostInstance HostInstance;

/* The code of Notify: the program names changed (the host is told per MIDI channel). */
enum { HOST_NOTIFY_PROGRAM_NAMES = 0 };

typedef struct HostOps {
    /* code HOST_NOTIFY_PROGRAM_NAMES; other codes do nothing. Answers 0. */
    int32_t (*Notify)(HostInstance* h, int32_t code, int32_t a, int32_t b);
    /* During a processing call, on its thread: queues a MIDI message for the
     * host at sample offset deltaFrames of the current block. Calls from
     * anywhere else (Idle, Command, TransferState, another thread) are dropped. */
    int32_t (*MidiOut)(HostInstance* h, uint32_t data, int32_t deltaFrames);
} HostOps;

struct HostInstance {
    const HostOps* ops;
    int32_t reserved;            /* 0 */
    int32_t HostCode;            /* 15 */
    uintptr_t AppWindow;         /* the host's main window (an X11 window id), or 0 */
    const char* Title;           /* "communication plugin[ in <host product>]" */
    const char* AudioOutputName; /* "(VSTi) Plugin audio output" */
    const char* MidiOutputName;  /* "(VSTi) Plugin MIDI output" */
    void* Plug;                  /* the bridge's own */
};

typedef int32_t (*CreatePlumoInstanceFunction)(HostInstance* host, EngineInstance** engineOut);

#ifdef __cplusplus
}
#endif

#endif
