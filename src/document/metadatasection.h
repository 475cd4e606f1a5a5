#pragma once

#include "document/scriptable.h"
#include "document/scriptableptr.h"

#include <QtCore/QAnyStringView>
#include <QtCore/QByteArray>
#include <QtCore/QString>
#include <QtCore/QVariant>

#include <vector>

namespace Nuvra::Document {

// One section of a document's metadata tree: named QVariant values in insertion order and child
// sections in creation order. Names of sections and values compare without regard to ASCII case.
//
// A section is a copy-on-write document object: a clone copies its own values and shares its
// children, and the writing walk (rwGetSection, DeleteSection) clones only the shared sections on
// the path it takes, so older document versions keep their view. Paths here are relative to this
// section (see metadatapath.h); invalid ones are logged and give null or false, never a throw.
class MetaDataSection : public Scriptable
{
    Q_OBJECT

public:
    struct Entry
    {
        QByteArray name;
        QVariant value;
        // Reset whenever the value is set; travels with the entry.
        QVariant cache;
    };

    using Children = std::vector<shared_ptr<MetaDataSection>>;

    MetaDataSection();
    // A root-level or child section with its full path; the name is the part after the last "/".
    explicit MetaDataSection(const QByteArray& path);
    MetaDataSection(const MetaDataSection& other);
    MetaDataSection* Clone() const override;

    const QByteArray& Path() const noexcept { return m_path; }
    const QByteArray& Name() const noexcept { return m_name; }
    const std::vector<Entry>& Values() const noexcept { return m_values; }
    const Children& Sections() const noexcept { return m_children; }

    // The section at the path, or the empty holder; an empty (root) path finds nothing.
    const shared_ptr<MetaDataSection>& GetSection(QAnyStringView path) const;
    bool IsExistSection(QAnyStringView path) const;
    // The section's slot for writing, made exclusive, created with every missing section on the
    // way; on an invalid path an empty holder that nothing else shares.
    shared_ptr<MetaDataSection>& rwGetSection(QAnyStringView path);
    // Removes the section with its subtree; true when one was removed.
    bool DeleteSection(QAnyStringView path);

    QVariant GetValue(QAnyStringView name) const;
    // The stored value for writing in place, null when there is none.
    QVariant* rwGetValue(QAnyStringView name);
    bool IsExistValue(QAnyStringView name) const;
    // Replaces the value of that name (true) or appends a new entry (false).
    bool SetValue(QAnyStringView name, const QVariant& value);
    // Removes the value of that name; false when there is none.
    bool RemoveValue(QAnyStringView name);

    // The paths of the sections holding a value of that name, depth first, own values before the
    // children; without `all` only the first. `paths` is emptied first.
    void FindByValueName(QAnyStringView name, std::vector<QString>& paths, bool all) const;

    // An empty holder for failed writing lookups: per thread, emptied on each use, so that a
    // caller who stores into it can never change what another lookup returns.
    static shared_ptr<MetaDataSection>& FailedSlot();

private:
    const Entry* findValue(const QByteArray& name) const;
    Entry* findValue(const QByteArray& name);
    Children::const_iterator findChild(QByteArrayView name) const;
    Children::iterator findChild(QByteArrayView name);
    bool findValuePaths(const QByteArray& name, std::vector<QString>& paths, bool all) const;

    QByteArray m_path;
    QByteArray m_name;
    std::vector<Entry> m_values;
    Children m_children;
};

} // namespace Nuvra::Document
