// The settings of one surface reconstruction, in the order and with the defaults the CAD
// relies on. Depths are local depths (0 is the unit cube around the samples).
#pragma once

struct xPoissonParameters {
    xPoissonParameters();

    bool printResiduals = false;       // the solver reports each depth's residual norms
    bool polygonOutput = false;        // every iso-loop as one polygon instead of triangles
    bool weightByNormalLength = false; // a sample weighs its normal's length instead of 1
    bool noBarycentre = false;         // no centre-vertex fans for loops with aligned vertices
    bool keepDensity = false;          // the density estimate survives until the extraction
    bool linearInterpolation = false;  // vertices by linear interpolation of corner values
    bool printDepthTimes = false;      // the solver reports times, memory and nodes per depth
    int degree = 2;                    // B-spline degree, 1 to 4
    int depth = 8;                     // finest depth, where every sample is stored
    int conjugateGradientDepth = 0;    // depths up to this one by conjugate gradients
    bool hasKernelDepth = false;
    int kernelDepth = 0;               // density depth when hasKernelDepth, else depth - 2
    int adaptiveExponent = 1;          // depth scaling of the screening weights
    int iterations = 8;                // solver iterations at the finest solved depth
    int fullDepth = 5;                 // the tree is complete down to this depth
    int boundaryType = 3;              // 1 free, 2 Dirichlet, 3 Neumann
    bool hasSolveDepth = false;
    int solveDepth = 0;                // deepest depth solved; set to depth when not given
    int threadCount = 1;               // threads of the parallel loops (default: processors)
    float samplesPerNode = 1.5f;
    float cubeScale = 1.1f;            // unit cube edge as a multiple of the samples' extent
    float conjugateGradientAccuracy = 0.001f;
    float coarseIterationFactor = 1.0f; // below 1 counts as 1
    float pointWeight = 16.0f;         // screening weight; 0 or less switches it off
};
