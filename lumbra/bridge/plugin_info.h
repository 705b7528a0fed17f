// How a concrete bridge plug-in describes itself to the base layer, and what
// the base layer learns about its host. Plain records: the plug-in's record
// is filled before the base layer is made and only read afterwards (any
// thread); the host's is written on the user-interface thread (construction,
// resume).
#pragma once

#include <cstdint>
#include <string>

namespace lumbra {

enum TPluginOption : int {
    poProgramChunks = 0,
    poReceiveTimeInfo = 1,
    poReceiveEvents = 2,
    poSynth = 3,
    poCanMono = 4,
    poSendEvents = 5,
    poAccumulateViaBuffers = 6,
    poReplacingViaProcess = 7,
    poLiveWithoutToolbar = 8,
    poMidiProgramNames = 9,
    poNrpnToParameters = 10,
    poNoBaseLock = 12,
    poChunkWithoutCount = 13,
    poChunkWithoutNames = 14,
};

constexpr uint32_t optionBit(TPluginOption option) { return 1u << option; }

struct TPluginInfo {
    char ID[4];
    int32_t NumParams;
    int32_t NumPrograms;
    int32_t NumInputs;
    int32_t NumOutputs;
    std::string EffectName;
    int32_t ChunkVersion;
    std::string Vendor;
    int32_t VendorVersion;
    std::string Product;
    uint32_t PluginOptions;

    bool has(TPluginOption option) const { return (PluginOptions & optionBit(option)) != 0; }
};

enum THostCap : int {
    hcSizeWindow = 0,
    hcReceiveVstEvents,
    hcSendVstEvents,
    hcReceiveVstTimeInfo,
    hcSendVstTimeInfo,
    hcAcceptIOChanges,
    hcSupplyIdle,
};

struct THostInfo {
    int32_t HostVersion = 0;
    std::string HostVendor;
    int32_t HostVendorVersion = 0;
    std::string HostProduct;
    uint8_t HostCaps = 0;

    bool has(THostCap cap) const { return (HostCaps & (1u << cap)) != 0; }
};

}  // namespace lumbra
