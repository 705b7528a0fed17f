// A program: a name and the 28 parameter values; the 64 factory programs that
// fill the bank when the instrument is created.
#pragma once

#include "parameter_table.h"

namespace zorvek {

constexpr int kProgramCount = 64;
constexpr int kProgramNameSize = 24;  // 23 characters and the terminator

struct ProgramRecord {
    char name[kProgramNameSize];
    float values[kParameterCount];
};
static_assert(sizeof(ProgramRecord) == 136, "program record layout");

extern const ProgramRecord kFactoryBank[kProgramCount];

}  // namespace zorvek
