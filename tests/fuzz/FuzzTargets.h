// The bodies of the fuzz targets: each hands one input to a reader of hostile input as a user
// could (a preference file, the facility's plan files, a scenario, a figure file). The libFuzzer programs and
// the corpus replay in the unit tests share them. Each aborts when the reader breaks a promise
// (a committed write not read back), so the fuzzer reports it like a crash.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "facility/plan/FacilityPlan.h"

namespace lk::fuzz {

// Once per process: quiet logs, no terminal to wait on.
void setUp();

// The bytes as prefs.db: opened, every key read, written and saved, opened again.
void preferenceFile(const std::uint8_t* data, std::size_t size);
// floor1.txt, floor2.txt, floor3.txt and placements.txt, one after the other with a line
// "%%" between them: read, laid out, furnished and walked through.
void facilityPlan(const std::uint8_t* data, std::size_t size);
FacilityTexts splitPlanInput(std::string_view input);
// The bytes as a figure file (glTF or GLB): read; when it reads, built in a world, its clips
// played a step each and its skin posed on the CPU.
void figureFile(const std::uint8_t* data, std::size_t size);
// The bytes as a scenario: parsed and checked (not run).
void scenario(const std::uint8_t* data, std::size_t size);
// The bytes as the online service's answer (the first byte picks the HTTP status): read as
// every call's result, and a user data that reads becomes a report message within the
// webhook's limits.
void serviceAnswer(const std::uint8_t* data, std::size_t size);

}  // namespace lk::fuzz
