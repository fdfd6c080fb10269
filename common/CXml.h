// CXml: the key-path tag document, the program's own persistence tree.
//
// A document is a root node; its children are the top-level tags. Every node holds either
// children or a value (raw bytes, always followed by one extra 0 byte that is not counted),
// never both. Nodes are addressed by key paths whose segments are joined by "::"
// ("CUDADATA::light_intensity"), resolved relative to the node an operation is called on; a
// leading "::" is skipped once and a null key addresses the node itself. Lookups are linear
// scans of sibling lists, compare names byte for byte and always take the first match; new
// nodes are appended after the last sibling.
//
// Values carry no type: typed accessors write numbers as text ("%d", "%g", "%1.15g", always
// with a '.' decimal point whatever the C locale), colours as four int tags, pictures as BMP
// and whole files as a FileStream / FileName / FileSize triple. Readers return 0 on success
// and -1 on failure and leave their output unchanged on failure (GetString empties it);
// setters return 0. A value buffer that cannot be allocated throws the C string
// CXml::kMemoryError. Value pointers handed out stay valid until the node's value changes or
// the node goes away.
//
// The file form (SaveToFile / LoadFromFile / LoadFromBuffer / ReadTag) is a tree of tags in
// which each leaf carries "len=<count>" and then exactly that many raw bytes; see
// CXmlFormat.cpp. Reading is bounded: it never allocates more than the input holds, nests
// at most kMaxDepth + 1 levels and scans each tag within kMaxTagLength bytes.
//
// Not thread-safe: a document is used by one thread at a time.
#pragma once

#include <string>

class QColor;
class QImage;
class QPixmap;
class QString;

class CXml
{
public:
    static constexpr const char *kMemoryError =
        "Not enough memory - Xml allocation error!\nPlease call support to optimize your system!";
    static constexpr int kMaxDepth = 256;      // levels the writer produces and the reader accepts
    static constexpr int kMaxTagLength = 1024; // bytes from "<" to ">"

    CXml();
    ~CXml();
    CXml(const CXml &) = delete;
    CXml &operator=(const CXml &) = delete;

    // --- tree and lookup ---
    void Clear(); // deletes children and value, keeps the name
    // The lookup behind every keyed operation, starting at node's first child.
    static CXml *FindTag(CXml *node, const char *key, bool create);
    static const CXml *FindTag(const CXml *node, const char *key);
    bool TagExists(const char *key) const;
    bool TagExists(const QString &key) const;
    CXml *FindNode(const char *key);
    const CXml *FindNode(const char *key) const;
    CXml *GetParent() const;
    int DeleteTag(const char *key);
    int DeleteTag(const QString &key);

    // Node access for walking the tree (names are null for a document root).
    const char *Name() const { return m_name; }
    CXml *FirstChild() const { return m_child; }
    CXml *NextSibling() const { return m_next; }
    bool HasValue() const { return m_value != nullptr; }
    int ValueLength() const { return m_length; }
    const char *Value() const { return m_value; }

    // --- raw values ---
    // keyText, when neither null nor empty, scrambles the stored copy (and GetData with the
    // same text unscrambles it in place).
    int SetData(const char *key, const void *data, int length, const char *keyText = nullptr);
    int GetData(const char *key, char *&data, int &length, const char *keyText = nullptr);
    int GetData(const char *key, const char *&data) const;
    int GetData(const char *key, const char *&data, int &length) const;

    // --- typed values ---
    int SetInt(const char *key, int value);
    int SetInt(const QString &key, int value);
    int GetInt(const char *key, int &value) const;
    int GetInt(const QString &key, int &value) const;
    int SetFloat(const char *key, float value);
    int GetFloat(const char *key, float &value) const;
    int SetDouble(const char *key, double value);
    int SetDouble(const QString &key, double value);
    int GetDouble(const char *key, double &value) const;
    int GetDouble(const QString &key, double &value) const;

    int SetString(const char *key, const char *text);
    int SetString(const QString &key, const char *text);    // key converted to Latin-1
    int SetString(const QString &key, const QString &text); // text stored as UTF-8
    int GetString(const char *key, std::string &text) const;
    int GetString(const char *key, QString &text) const; // decoded as UTF-8
    int GetString(const QString &key, QString &text) const;
    int GetLocal8BitString(const char *key, QString &text) const;
    // A view of the value up to its first 0 byte; status 0 or -1 (then data is null).
    int GetLatin1String(const char *key, const char *&data, int &length) const;

    int SetIntArray(const char *key, const int *values, int n);
    int GetIntArray(const char *key, int *values, int n) const;
    int SetDoubleArray(const char *key, const double *values, int n);
    int GetDoubleArray(const char *key, double *values, int n) const;

    int SetColor(const char *key, const QColor &color);
    int SetColor(const QString &key, const QColor &color);
    int GetColor(const char *key, QColor &color) const;
    int GetColor(const QString &key, QColor &color) const;

    int SetImage(const char *key, const QImage &image);
    int SetPixmap(const char *key, const QPixmap &pixmap);
    int GetPixmap(const char *key, QPixmap &pixmap) const;
    int GetImage(const char *key, QImage &image) const;

    // Embeds a whole file under key::FileStream, key::FileName and key::FileSize.
    int SetFileData(const char *key, const QString &path);
    int SetFileData(const QString &key, const QString &path);
    // Writes the embedded file back (folders created, messages shown).
    int GetFileData(const QString &key, const QString &path) const;
    // 8-bit form: no folders created, no message when the target cannot be opened.
    int GetFileData(const std::string &key, const std::string &path) const;

    // --- copying ---
    int CopyFrom(const char *key, const CXml *source);
    int AssignFrom(const CXml *source);

    // --- files (CXmlFormat.cpp) ---
    // 1 written, 0 cannot be opened, -1 writing failed (the old file is then kept) or the
    // tree cannot be written in a form the reader accepts.
    int SaveToFile(const QString &path) const;
    int LoadFromFile(const QString &path);
    int LoadFromFile(const std::string &utf8Path);
    int LoadFromBuffer(const char *data, long long length);
    // Scans one tag; returns the bytes consumed up to and including its ">", or -1.
    // count is -1 for a tag without " len=".
    static int ReadTag(const char *data, long long remaining, std::string &name, int &count, bool &opening);

    // The text that LoadFromFile / SaveToFile give to the whole document: used by the writer.
    bool WriteTo(class QIODevice &device) const;

private:
    explicit CXml(const char *name, int nameLength);

    void DeleteValue();
    void DeleteChildren();
    void StoreValue(const char *data, int length); // allocation, copy, children dropped
    CXml *AppendChild(const char *name, int nameLength);
    CXml *AppendSibling(const char *name, int nameLength);
    CXml *LastSibling();
    void Unlink();
    int CopyChildren(const CXml *source);
    static void DestroyChain(CXml *first);
    friend class CXmlReader;

    int m_length = 0;
    char *m_name = nullptr;
    char *m_value = nullptr;
    CXml *m_back = nullptr;
    CXml *m_next = nullptr;
    CXml *m_child = nullptr;
};
