#pragma once

#include "document/metadatasection.h"
#include "document/scriptable.h"
#include "document/scriptableptr.h"

#include <QtCore/QAnyStringView>
#include <QtCore/QString>

#include <vector>

namespace Nuvra::Document {

// A document version's metadata: a tree of sections under an unnamed root, addressed by paths
// such as "/STD" or "/TMP/FileHints" (metadatapath.h). Copying the tree shares its root; writing
// through rwGetSection or DeleteSection clones only the shared sections on the written path, so
// other versions that hold the same tree keep their view. The root itself is never deleted.
class MetaData : public Scriptable
{
    Q_OBJECT

public:
    MetaData();
    MetaData(const MetaData& other);
    MetaData* Clone() const override;

    const shared_ptr<MetaDataSection>& Root() const noexcept { return m_root; }

    // The root for a null or root path, else the section or the empty holder.
    const shared_ptr<MetaDataSection>& GetSection(QAnyStringView path) const;
    // The section's slot for writing, made exclusive and created when missing.
    shared_ptr<MetaDataSection>& rwGetSection(QAnyStringView path);
    bool IsExistSection(QAnyStringView path) const;
    // False for the root path; otherwise removes the section with its subtree.
    bool DeleteSection(QAnyStringView path);
    void FindByValueName(QAnyStringView name, std::vector<QString>& paths, bool all) const;

private:
    shared_ptr<MetaDataSection> m_root;
};

} // namespace Nuvra::Document
