// The tree, the key-path lookup, raw values, scrambling and copying of CXml.
#include "common/CXml.h"

#include <QString>

#include <cstdlib>
#include <cstring>
#include <memory>

namespace {
namespace cxml_tree_detail {

// Length of the key segment at key: up to the next "::" or the end.
int SegmentLength(const char *key)
{
    const char *p = key;
    while (*p && !(p[0] == ':' && p[1] == ':'))
        ++p;
    return static_cast<int>(p - key);
}

bool NameEquals(const char *name, const char *segment, int length)
{
    return name && std::strncmp(name, segment, length) == 0 && name[length] == '\0';
}

void Scramble(char *bytes, int length, const char *keyText, bool forward)
{
    const long long keyLength = static_cast<long long>(std::strlen(keyText));
    long long a = 0;
    for (long long i = 0; i < length; ++i) {
        const long long k = static_cast<unsigned char>(keyText[a]);
        const long long b = static_cast<unsigned char>(bytes[i]);
        const long long shifted = forward ? b + k + i - a : b - k - i + a;
        bytes[i] = static_cast<char>(static_cast<unsigned char>(shifted & 0xFF));
        a = (a + i) % keyLength;
    }
}

bool IsWithin(const CXml *node, const CXml *ancestor)
{
    for (const CXml *n = node; n; n = n->GetParent())
        if (n == ancestor)
            return true;
    return false;
}

const CXml *TopOf(const CXml *node)
{
    while (const CXml *parent = node->GetParent())
        node = parent;
    return node;
}

} // namespace cxml_tree_detail
} // namespace

using namespace cxml_tree_detail;

CXml::CXml() = default;

CXml::CXml(const char *name, int nameLength)
{
    m_name = new char[static_cast<size_t>(nameLength) + 1];
    std::memcpy(m_name, name, static_cast<size_t>(nameLength));
    m_name[nameLength] = '\0';
}

CXml::~CXml()
{
    // A node deleted on its own leaves the live tree; a chain torn down by its owner has
    // already been cut loose (DestroyChain clears the links before deleting).
    if (m_back)
        Unlink();
    DestroyChain(m_child);
    m_child = nullptr;
    std::free(m_value);
    delete[] m_name;
}

void CXml::DestroyChain(CXml *first)
{
    // Siblings are deleted in a loop rather than recursively: a long sibling list must
    // not cost stack depth.
    while (first) {
        CXml *next = first->m_next;
        first->m_back = nullptr;
        first->m_next = nullptr;
        delete first;
        first = next;
    }
}

void CXml::Unlink()
{
    if (m_back) {
        if (m_back->m_child == this)
            m_back->m_child = m_next;
        else
            m_back->m_next = m_next;
    }
    if (m_next)
        m_next->m_back = m_back;
    m_back = nullptr;
    m_next = nullptr;
}

void CXml::DeleteValue()
{
    std::free(m_value);
    m_value = nullptr;
    m_length = 0;
}

void CXml::DeleteChildren()
{
    CXml *first = m_child;
    m_child = nullptr;
    DestroyChain(first);
}

void CXml::Clear()
{
    DeleteChildren();
    DeleteValue();
}

void CXml::StoreValue(const char *data, int length)
{
    if (!m_value || length != m_length) {
        char *buffer = static_cast<char *>(std::malloc(static_cast<size_t>(length) + 1));
        if (!buffer) {
            DeleteValue();
            throw kMemoryError;
        }
        if (length > 0)
            std::memcpy(buffer, data, static_cast<size_t>(length));
        std::free(m_value);
        m_value = buffer;
    } else if (length > 0) {
        std::memmove(m_value, data, static_cast<size_t>(length)); // the source may be this value
    }
    m_value[length] = '\0';
    m_length = length;
    DeleteChildren();
}

CXml *CXml::AppendChild(const char *name, int nameLength)
{
    if (m_child)
        return m_child->AppendSibling(name, nameLength);
    DeleteValue();
    CXml *node = new CXml(name, nameLength);
    node->m_back = this;
    m_child = node;
    return node;
}

CXml *CXml::LastSibling()
{
    CXml *last = this;
    while (last->m_next)
        last = last->m_next;
    return last;
}

CXml *CXml::AppendSibling(const char *name, int nameLength)
{
    CXml *last = LastSibling();
    CXml *node = new CXml(name, nameLength);
    node->m_back = last;
    last->m_next = node;
    return node;
}

CXml *CXml::FindTag(CXml *node, const char *key, bool create)
{
    if (!node)
        return nullptr;
    if (!key)
        return node;
    if (key[0] == ':' && key[1] == ':')
        key += 2;
    int segment = SegmentLength(key);
    CXml *current = node->m_child;
    if (!current) {
        if (!create)
            return nullptr;
        current = node->AppendChild(key, segment);
    }
    for (;;) {
        if (NameEquals(current->m_name, key, segment)) {
            if (key[segment] == '\0')
                return current;
            key += segment + 2;
            segment = SegmentLength(key);
            if (current->m_child) {
                current = current->m_child;
            } else {
                if (!create)
                    return nullptr;
                current = current->AppendChild(key, segment);
            }
        } else if (current->m_next) {
            current = current->m_next;
        } else {
            if (!create)
                return nullptr;
            current = current->AppendSibling(key, segment);
        }
    }
}

const CXml *CXml::FindTag(const CXml *node, const char *key)
{
    return FindTag(const_cast<CXml *>(node), key, false);
}

bool CXml::TagExists(const char *key) const
{
    return FindTag(this, key) != nullptr;
}

bool CXml::TagExists(const QString &key) const
{
    return TagExists(key.toLocal8Bit().constData());
}

CXml *CXml::FindNode(const char *key)
{
    return FindTag(this, key, false);
}

const CXml *CXml::FindNode(const char *key) const
{
    return FindTag(this, key);
}

CXml *CXml::GetParent() const
{
    const CXml *from = this;
    for (CXml *n = m_back; n; from = n, n = n->m_back)
        if (n->m_child == from)
            return n;
    return nullptr;
}

int CXml::DeleteTag(const char *key)
{
    CXml *node = FindTag(this, key, false);
    if (!node || node == this)
        return -1;
    node->Unlink();
    delete node;
    return 0;
}

int CXml::DeleteTag(const QString &key)
{
    return DeleteTag(key.toLocal8Bit().constData());
}

int CXml::SetData(const char *key, const void *data, int length, const char *keyText)
{
    if (length < 0 || (length > 0 && !data))
        return -1;
    CXml *node = FindTag(this, key, true);
    node->StoreValue(static_cast<const char *>(data), length);
    if (keyText && *keyText)
        Scramble(node->m_value, node->m_length, keyText, true);
    return 0;
}

int CXml::GetData(const char *key, char *&data, int &length, const char *keyText)
{
    CXml *node = FindTag(this, key, false);
    if (!node || !node->m_value) {
        data = nullptr;
        length = 0;
        return -1;
    }
    if (keyText && *keyText)
        Scramble(node->m_value, node->m_length, keyText, false);
    data = node->m_value;
    length = node->m_length;
    return 0;
}

int CXml::GetData(const char *key, const char *&data) const
{
    int length = 0;
    return GetData(key, data, length);
}

int CXml::GetData(const char *key, const char *&data, int &length) const
{
    const CXml *node = FindTag(this, key);
    if (!node || !node->m_value) {
        data = nullptr;
        length = 0;
        return -1;
    }
    data = node->m_value;
    length = node->m_length;
    return 0;
}

int CXml::CopyChildren(const CXml *source)
{
    int result = 0;
    for (const CXml *c = source->m_child; c; c = c->m_next) {
        CXml *target = FindTag(this, c->m_name ? c->m_name : "", true);
        if (c->m_child) {
            if (target->CopyChildren(c) != 0)
                result = -1;
        } else if (c->m_value) {
            target->StoreValue(c->m_value, c->m_length);
        } else {
            result = -1;
        }
    }
    return result;
}

int CXml::CopyFrom(const char *key, const CXml *source)
{
    // A source in this same tree may be changed by the copy itself (a subtree copied below
    // itself would walk the children it is adding): copy from a snapshot taken first.
    std::unique_ptr<CXml> snapshot;
    if (source && TopOf(source) == TopOf(this)) {
        snapshot = std::make_unique<CXml>();
        snapshot->AssignFrom(source);
        source = snapshot.get();
    }
    CXml *target = FindTag(this, key, true);
    if (!source)
        return 0;
    if (source->m_child)
        return target->CopyChildren(source);
    if (!source->m_value)
        return -1;
    target->StoreValue(source->m_value, source->m_length);
    return 0;
}

int CXml::AssignFrom(const CXml *source)
{
    if (source == this)
        return 0;
    std::unique_ptr<CXml> snapshot;
    if (source && IsWithin(source, this)) { // clearing would destroy the source
        snapshot = std::make_unique<CXml>();
        snapshot->AssignFrom(source);
        source = snapshot.get();
    }
    Clear();
    return CopyFrom(nullptr, source);
}
