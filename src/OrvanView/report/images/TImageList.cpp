#include "OrvanView/report/images/TImageList.h"

#include "OrvanView/report/document/ReportDocument.h"
#include "common/CXml.h"

#include <QPixmap>

TListItem::TListItem(QWidget *parent) : QLabel(parent)
{
    setFixedSize(120, 120);
    setAlignment(Qt::AlignCenter);
}

void TListItem::refresh()
{
    if (picture.isNull()) {
        setText(name.isEmpty() ? key : name);
        return;
    }
    setPixmap(QPixmap::fromImage(picture.scaled(size(), Qt::KeepAspectRatio, Qt::SmoothTransformation)));
}

TImageList::TImageList(QObject *parent) : QObject(parent)
{}

TImageList::~TImageList()
{
    qDeleteAll(m_items);
}

void TImageList::clear()
{
    qDeleteAll(m_items);
    m_items.clear();
    Q_EMIT listChanged();
}

TListItem *TImageList::addRecord(const CXml &document, const QString &imagePrefix, int index)
{
    const QString base = imagePrefix + QStringLiteral("IMAGE_%1").arg(index);
    auto *item = new TListItem;
    item->number = m_items.size();
    item->key = base;
    document.GetString(base + QStringLiteral("::IMAGE_NAME"), item->name);
    document.GetString(base + QStringLiteral("::IMAGE_TYPE"), item->viewName);
    item->show2D = m_show2D;
    item->show3D = m_show3D;
    item->refresh();
    m_items << item;
    return item;
}

void TImageList::loadImageSets(const CXml &document)
{
    QStringList prefixes{QStringLiteral("IMAGES::")};
    int tabs = 0;
    document.GetInt("TAB_COUNT", tabs);
    for (int t : report_document::NumberedChildren(&document, "TAB_", tabs))
        prefixes << QStringLiteral("TAB_%1::IMAGES::").arg(t);
    for (const QString &prefix : prefixes) {
        int count = 0;
        document.GetInt(prefix + QStringLiteral("IMAGE_COUNT"), count);
        QString node = prefix;
        node.chop(2);
        const CXml *set = document.FindNode(node.toUtf8().constData());
        for (int i : report_document::NumberedChildren(set, "IMAGE_", count))
            addRecord(document, prefix, i);
    }
    Q_EMIT listChanged();
}

TListItem *TImageList::addImageSet(const CXml &document, const QString &imagePrefix)
{
    int count = 0;
    if (document.GetInt(imagePrefix + QStringLiteral("IMAGE_COUNT"), count) != 0 || count <= 0)
        return nullptr;
    if (!document.TagExists(imagePrefix + QStringLiteral("IMAGE_%1").arg(count - 1)))
        return nullptr;
    TListItem *item = addRecord(document, imagePrefix, count - 1);
    Q_EMIT listChanged();
    return item;
}

TListItem *TImageList::addImported(const QImage &picture, int number)
{
    auto *item = new TListItem;
    item->number = m_items.size();
    if (number < 0)
        number = m_importedCounter;
    m_importedCounter = qMax(m_importedCounter, number + 1);
    item->key = QStringLiteral("IMPORTED_IMAGE_%1").arg(number);
    item->name = item->key;
    item->picture = picture;
    item->imported = true;
    item->show2D = m_show2D;
    item->show3D = m_show3D;
    item->refresh();
    m_items << item;
    Q_EMIT listChanged();
    return item;
}

void TImageList::removeImported(TListItem *item)
{
    if (!item || !item->imported || !m_items.removeOne(item))
        return;
    delete item;
    for (int i = 0; i < m_items.size(); ++i)
        m_items[i]->number = i;
    Q_EMIT listChanged();
}

QList<QImage> TImageList::importedPictures() const
{
    QList<QImage> pictures;
    for (const TListItem *item : m_items)
        if (item->imported)
            pictures << item->picture;
    return pictures;
}

QString TImageList::keyForType(const QString &viewName) const
{
    for (const TListItem *item : m_items)
        if (item->viewName == viewName)
            return item->key;
    return QString();
}

TListItem *TImageList::findByKey(const QString &key) const
{
    for (TListItem *item : m_items)
        if (item->key == key)
            return item;
    return nullptr;
}

void TImageList::refreshAll()
{
    for (TListItem *item : m_items)
        item->refresh();
}

void TImageList::setShow2DLibrary(bool on)
{
    m_show2D = on;
    for (TListItem *item : m_items)
        item->show2D = on;
}

void TImageList::setShow3DLibrary(bool on)
{
    m_show3D = on;
    for (TListItem *item : m_items)
        item->show3D = on;
}

void TImageList::setObjectColours(const QColor &c2D, const QColor &c3D)
{
    m_color2D = c2D;
    m_color3D = c3D;
}
