// One-dimensional profile filters of the teeth extraction. Every output vector has the
// input's length and is expected to start as a copy of the input; the filters write only
// the entries whose whole window fits, so the ends keep the input values. A window
// longer than the profile (or not positive) leaves the output as it is.
//
// MovingAverage: centred mean over an odd window. SlidingMaximum and SlidingMinimum:
// the extreme over [k - w/2, k + w/2] by a monotone queue. ReconstructByErosion: the
// largest profile between mask and marker that is stable under
// U[i] = max(min(U[i-1], U[i], U[i+1]), R[i]) (valleys of the mask shallower than
// marker - mask are filled), by a forward and a backward pass and a FIFO propagation.
//
// Thread safety: pure functions.
#pragma once

#include <vector>

void MovingAverage(const std::vector<float> &input, std::vector<float> &output, int window);
void SlidingMaximum(const std::vector<float> &input, std::vector<float> &output, int window);
void SlidingMaximumBytes(const std::vector<unsigned char> &input, std::vector<unsigned char> &output, int window);
void SlidingMinimum(const std::vector<float> &input, std::vector<float> &output, int window);
// marker >= mask element by element; marker is changed in place. Unequal lengths: nothing.
void ReconstructByErosion(std::vector<float> &marker, const std::vector<float> &mask);
