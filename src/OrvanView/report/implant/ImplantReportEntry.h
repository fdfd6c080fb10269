// One implant or fixation pin as the implant report shows it, read from the planning data
// document under its key prefix ("IMPLANT_<i>::" or "PIN_<i>::"), with the name clean-ups,
// the collision texts and the order in which pins are listed.
#pragma once

#include <QColor>
#include <QPointF>
#include <QString>

#include <vector>

class CXml;

// Collision status bits of an implant.
enum ImplantCollisionBits {
    kCollisionChecked = 1,
    kCollisionWithImplant = 2,
    kTooNearImplant = 4,
    kSleeveCollision = 8,
    kTooNearNerve = 16,
    kSleeveAnatomyCollision = 32,
};

struct ImplantReportEntry {
    QString number;
    QString model;
    QString abutmentSize;
    QString manufacturer;
    QString size;
    QString abutment;
    QString sleeve;
    QString sleeveTopHeight;
    QString implantCode;
    QString abutmentCode;
    QString sleeveCode;
    QString prefix;        // "IMPLANT_<i>::" or "PIN_<i>::"
    QPointF schemePosition; // on the planning scheme picture, in its pixels
    int collisionStatus = 0;
};

// customType replaces the manufacturer of an implant whose "IS_CUSTOM" is 1.
ImplantReportEntry ReadImplantEntry(const CXml &data, int index, const QString &customType);
ImplantReportEntry ReadPinEntry(const CXml &data, int index);

// The number of entries to read: the document's count, but no more than the entries it
// holds ("IMPLANT" or "PIN").
int PresentEntryCount(const CXml &data, const QString &kind);

// Every "generic " removed, in any mix of case.
QString WithoutGeneric(const QString &text);
// Every "phi" (lower case only) becomes the capital Greek phi.
QString WithPhiSign(const QString &text);
// The text, and under it the code in brackets when there is one.
QString WithCode(const QString &text, const QString &code);

// The collision cell's text (a line per set bit, or "No collision") and its background.
QString CollisionText(int status);
QColor CollisionColour(int status);

// Pins by their scheme position: x ascending for a type above 0, else descending, then
// within each pair (0, 1), (2, 3), ... the smaller y first. Type -1 then reverses the list.
void OrderPins(std::vector<ImplantReportEntry *> &pins, int type);
