// TDllLoader: the table of the viewer's entry points and the opening of the viewer.
//
// The constructor loads the viewer library "libOrvanView.so" from "<program folder>/../lib/"
// (the build's lib folder beside bin/, and the installed layout's lib folder beside bin/)
// and resolves every entry by name; the browser never links the viewer. A library that
// cannot be loaded leaves the table empty and OpenViewer reports it. The library stays
// loaded for the rest of the process.
//
// OpenViewer hands the loader's volume and the study texts to the viewer, runs it until
// its main form closes and shows the browser again. GUI thread only.
#pragma once

#include "OrvanView/OrvanViewApi.h"

#include <QObject>
#include <QString>

class QWidget;

class TDllLoader : public QObject
{
    Q_OBJECT
public:
    explicit TDllLoader(QObject *parent = nullptr);

    // Opens the loader's volume (the process-wide TLoader) in the viewer; returns after the
    // viewer has closed. flags: the viewer flags word (bit 16 is computed here).
    void OpenViewer(QWidget *browser, int flags);

    // Where the viewer library is looked for.
    static QString LibraryPath();
    // The loader's error text when the library could not be loaded (empty otherwise).
    const QString &loadError() const { return m_loadError; }

    TxCreate create = nullptr;
    TxExec exec = nullptr;
    TxClose close = nullptr;
    TxShowMaximized showMaximized = nullptr;
    TxSetStudy setStudy = nullptr;
    TxNoOp noOp = nullptr;
    void *unused = nullptr;
    TxGetWindowId windowId = nullptr;
    TxSetPointer spareCallback1 = nullptr;
    TxSetPointer spareCallback2 = nullptr;
    TxSetMessageCallback messageCallback = nullptr;
    TxShowSTLLibrary stlLibrary = nullptr;

private:
    QString m_loadError;
};

// The viewer's STL preview renderer (500 x 500 pictures of STL files); null when the
// viewer library could not be loaded.
extern TxRenderSTLPreview g_renderSTLPreview;
