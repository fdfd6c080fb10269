// The one diagnostic sink of the geodesic mesh and the crest-line numerics: failed
// consistency checks ("Error in file ...") and non-convergence notes go here as whole
// lines. By default each line goes to the standard error stream with a line end.
//
// Thread safety: setting the sink is not synchronised with reports; set it before work
// starts. Reports from several threads reach the sink under one lock.
#pragma once

#include <functional>
#include <string>

using xGeodesicDiagnosticSink = std::function<void(const std::string &line)>;

// Installs sink (null: the standard error stream again); returns the previous one.
xGeodesicDiagnosticSink SetGeodesicDiagnosticSink(xGeodesicDiagnosticSink sink);
void ReportGeodesicDiagnostic(const std::string &line);
