// One span of missing teeth of a wax-up bridge shell: the tooth before the span
// (StartToothId) and the tooth after it (EndToothId), -1 where the span is open. The
// bridge job keeps a list of these records, saves each as its own "WaxupPonticRegion"
// element ("StartToothId" and "EndToothId", one 32-bit value each) and installs the
// lookup from a tooth id to that tooth's shell bottom once it has built its regions.
//
// A read refuses an id element whose text does not decode to exactly 4 bytes; the
// fields read before stay.
//
// Thread safety: GUI thread.
#pragma once

#include "OrvanCAD/core/xSerialize.h"

#include <cstdint>
#include <functional>
#include <vector>

class xShellBottom;

class xWaxupPonticRegion : public xSerialize
{
public:
    using BottomLookup = std::function<xShellBottom &(int32_t toothId)>;

    xWaxupPonticRegion(int32_t startToothId = -1, int32_t endToothId = -1);
    ~xWaxupPonticRegion() override;

    bool Read(const QDomElement &element, xLoadProject *context) override;
    QDomElement Write(QDomDocument &document, QDomElement &parent, xSaveProject *context) override;

    int32_t StartToothId = -1;
    int32_t EndToothId = -1;
    BottomLookup Bottom;
};

// The tooth of a bridge job as its regions need it: its id, its arch position (0 to 31)
// and whether it carries a shell bottom.
struct xWaxupTooth {
    int32_t Id = -1;
    int ArchPosition = 0;
    bool HasBottom = false;
};

// The regions of a job's teeth (in the job's order): (-1, first) when the first tooth
// carries no bottom; for every two consecutive ids, ascending, of teeth with bottoms, a
// region when the second's arch position exceeds the first's by more than 1; (last, -1)
// when there are at least two teeth and the last carries no bottom.
std::vector<xWaxupPonticRegion> BuildWaxupPonticRegions(const std::vector<xWaxupTooth> &teeth);
