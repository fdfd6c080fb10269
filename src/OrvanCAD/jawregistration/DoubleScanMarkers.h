// DetectDoubleScanMarkers: finds the radio-opaque markers of a double-scan study (small
// bright beads in the scan of the prosthesis) and writes their centres to a marker file.
//
// A marker is a 6-connected component of voxels at or above the marker threshold whose
// volume lies between the volumes of beads of 0.5 mm and 3 mm radius. The threshold is
// a fraction of the brightest voxel (DoubleScanMarkerOptions). The file is text: the
// count on the first line, then one line "x y z" per marker (millimetres: origin +
// index x spacing), in the order of the components (smallest first); it is replaced
// whole (save file), and nothing is written when it cannot be.
//
// Thread safety: the volume is only read; one call at a time per file.
#pragma once

#include <QString>

#include <array>
#include <memory>
#include <vector>

class Images3D_S;

struct DoubleScanMarkerOptions {
    double thresholdFraction = 0.6; // of the brightest voxel
    double minimumRadius = 0.5;     // mm
    double maximumRadius = 3.0;     // mm
};

// The marker centres in millimetres.
std::vector<std::array<double, 3>> FindDoubleScanMarkers(const std::shared_ptr<Images3D_S> &volume,
                                                         const DoubleScanMarkerOptions &options = {});

// Finds the markers and writes the file; the number found, or -1 when the file could not
// be written.
int DetectDoubleScanMarkers(const std::shared_ptr<Images3D_S> &volume, const QString &markerFile);
