// The one source of seeds for the random draws of the surface registration (landmark
// re-sampling, random starts, perturbations). By default every request gives a fresh
// seed from the steady clock, so runs differ slightly; a fixed seed makes every later
// request return it, so that a run is repeatable (tests, diagnosis).
//
// Thread safety: all functions may be called from any thread.
#pragma once

#include <cstdint>

uint32_t xRegistrationSeed();
void xFixRegistrationSeed(uint32_t seed);
void xReleaseRegistrationSeed();
