// TImageList: the report's images, the captured ones of the image sets and the pictures
// imported from files, each a TListItem (its thumbnail widget and image record).
//
// This form keeps what the report editor needs of the list: the records' keys ("IMAGES::
// IMAGE_3", "TAB_0::IMAGES::IMAGE_2", "IMPORTED_IMAGE_1"), view types and pictures, the
// imported pictures in order for the document, the two object switches and colours. Reading
// an image set takes the image type and name of each stored image (numbers capped by the
// nodes present); pixels, geometry and objects of captured images are read by the image
// sets' own work.
//
// Owns its thumbnails (destroyed when the list is emptied, or an imported one removed); the
// reports panel places them. GUI thread.
#pragma once

#include <QColor>
#include <QImage>
#include <QLabel>
#include <QList>
#include <QObject>

class CXml;

class TListItem : public QLabel
{
    Q_OBJECT
public:
    explicit TListItem(QWidget *parent = nullptr);

    int number = 0;
    QString key;
    QImage picture;
    QString name;
    QString viewName;
    bool stack = false;
    bool imported = false;
    bool selected = false;
    bool show2D = true;
    bool show3D = true;

    // Redraws the thumbnail from the picture.
    void refresh();
};

class TImageList : public QObject
{
    Q_OBJECT
public:
    explicit TImageList(QObject *parent = nullptr);
    ~TImageList() override;

    QList<TListItem *> thumbnails() const { return m_items; }
    int count() const { return m_items.size(); }

    // Destroys every thumbnail; the imported counter keeps counting.
    void clear();
    // Reads the main set and the tab sets of the document.
    void loadImageSets(const CXml &document);
    // Adds the newest image of the set stored under the image prefix ("IMAGES::",
    // "TAB_<t>::IMAGES::"); null when the set holds none.
    TListItem *addImageSet(const CXml &document, const QString &imagePrefix);
    // Appends an imported picture as "IMPORTED_IMAGE_<n>": n the given number (a picture read
    // from a document) or, for -1, the next number of the imported counter.
    TListItem *addImported(const QImage &picture, int number = -1);
    void removeImported(TListItem *item);
    QList<QImage> importedPictures() const;
    // The key of the first image whose view type is the name; empty when none.
    QString keyForType(const QString &viewName) const;
    TListItem *findByKey(const QString &key) const;
    void refreshAll();

    void setShow2DLibrary(bool on);
    void setShow3DLibrary(bool on);
    bool show2DLibrary() const { return m_show2D; }
    bool show3DLibrary() const { return m_show3D; }
    void setObjectColours(const QColor &c2D, const QColor &c3D);
    QColor color2D() const { return m_color2D; }
    QColor color3D() const { return m_color3D; }

Q_SIGNALS:
    void listChanged();

private:
    TListItem *addRecord(const CXml &document, const QString &imagePrefix, int index);

    QList<TListItem *> m_items;
    int m_importedCounter = 0;
    bool m_show2D = true;
    bool m_show3D = true;
    QColor m_color2D = Qt::green;
    QColor m_color3D = Qt::darkGreen;
};
