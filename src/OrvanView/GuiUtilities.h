// Free functions shared by the viewer's windows, toolbars, panels and scene objects: the
// four process-wide GUI fonts and their "Font" settings, menu, cursor and progress-bar
// helpers, number and file-name formatting, tooth-number mapping, the default 3D
// template search and the sleeve equality.
//
// GUI thread only. Only the font set has state: created on demand by InitGuiFonts and
// deleted by DeleteGuiFonts (the viewer's main form, when it is destroyed).
#pragma once

#include <QCursor>
#include <QIcon>
#include <QString>
#include <QVector>

class CXml;
class QAction;
class QActionGroup;
class QFont;
class QMenu;
class QProgressBar;
class QWidget;
struct TSleeveInfo;

// GUI fonts: null before InitGuiFonts and after DeleteGuiFonts.
QFont *GuiFontSmall();
QFont *GuiFontMedium();
QFont *GuiFontLarge();
QFont *GuiFontMeasurement();
// Replaces the measurement font (the toolbar's font choice); the set takes a copy.
void SetGuiFontMeasurement(const QFont &font);
// Creates the missing fonts from their settings; applies bold and italic to all four.
void InitGuiFonts();
// Writes sizes, families, then bold (weight above 57) and italic flags.
void SaveGuiFonts();
void DeleteGuiFonts();

// A new action owned by the menu, with icon, text and data, followed by a separator;
// checkable and in the group when a group is given.
QAction *AddGroupMenuAction(QMenu *menu, const QIcon &icon, const QString &text, int data, QActionGroup *group);
// Checks the first action of the group whose data equals value.
void CheckActionByData(QActionGroup *group, int value);
// Pops the menu up at the widget's lower left corner.
void PopupMenuBelow(QMenu *menu, QWidget *widget);
// Replaces the top override cursor (the override stack keeps its depth; none becomes one).
void SetOverrideCursor(Qt::CursorShape shape);
// Adds step to the bar's value and repaints it at once; nothing for a null bar.
void StepProgressBar(QProgressBar *bar, int step);

// "%1 mm" with the value in fixed notation, right-aligned in at least 3 characters.
QString FormatMillimetres(double value, int decimals);
QString FileNameOf(const QString &path);
// FDI tooth label to the universal numbering of the teeth library files, unless
// "MainSettings/UseUSToothMap" (default given) is 1; an unknown label gives "".
QString MapToothNumber(const QString &toothLabel, int useUSToothMapDefault);
// The default ".3dv" template of a category below the settings folder's "3D_Templates".
QString FindDefault3DTemplate(const QString &category);

// A transfer-function point as stored under "DATA::POINT_<i>::...".
struct TTransferFunctionPoint {
    int intensity = 0;
    double alpha = 0;
    double red = 0;
    double green = 0;
    double blue = 0;
};
// Replaces the points with the "DATA::POINT_COUNT" points of the document, stopping at the
// first point the document does not hold; a value missing from a point keeps the
// previous point's (0 for the first).
void LoadTransferFunctionPoints(const CXml &document, QVector<TTransferFunctionPoint> &points);

// True when the two sleeve records agree in every compared field (texts byte for byte,
// floats within 1e-5 in single precision; a NaN is never equal).
bool IsSameSleeveInfo(const TSleeveInfo &a, const TSleeveInfo &b);
