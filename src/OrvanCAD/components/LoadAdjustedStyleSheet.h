// The style sheets of the panels, toolbars and library browser, read from the installation's
// resources folder ("<application folder>/../Resources/").
//
// "%appDir%" becomes the application folder; the "adj-" sizes become plain properties,
// scaled to the primary screen while screen scaling is on (margins keep their value);
// colour tokens become the colour scheme's colours. GUI thread only.
#pragma once

#include <QString>

// True when the file was read; then sheet holds the finished text. False (sheet untouched)
// when it cannot be opened.
bool LoadAdjustedStyleSheet(const QString &fileName, QString &sheet);

// LoadAdjustedStyleSheet, then the text set as the widget's own style sheet when it was read.
class QWidget;
bool ApplyAdjustedStyleSheet(const QString &fileName, QWidget *widget);
