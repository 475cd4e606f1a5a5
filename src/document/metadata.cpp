/*
 * Fronts the section tree with paths that may also name the root, which the sections' own lookups
 * do not accept. A path is first sorted into root, section or refused, and only a section path
 * goes on to the root's walk. Writes make the root exclusive before they descend, since the walk
 * unshares children but cannot replace the object it starts from.
 */
#include "document/metadata.h"

#include "document/metadatapath.h"

namespace Nuvra::Document {

namespace {

enum class PathKind { Root, Section, Refused };

// A too-long path is logged once, here, and refused before the root's walk sees it.
PathKind pathKind(QAnyStringView path)
{
    const std::optional<QByteArray> native = GetNativeSecName(path);
    if (!native)
        return PathKind::Refused;
    return native->isEmpty() ? PathKind::Root : PathKind::Section;
}

} // namespace

MetaData::MetaData()
    : m_root(new MetaDataSection)
{
    setObjectName(QStringLiteral("MetaData"));
}

MetaData::MetaData(const MetaData& other) = default;

MetaData* MetaData::Clone() const
{
    return new MetaData(*this);
}

const shared_ptr<MetaDataSection>& MetaData::GetSection(QAnyStringView path) const
{
    switch (pathKind(path)) {
    case PathKind::Root:
        return m_root;
    case PathKind::Section:
        return m_root->GetSection(path);
    case PathKind::Refused:
        break;
    }
    return shared_ptr<MetaDataSection>::Empty();
}

shared_ptr<MetaDataSection>& MetaData::rwGetSection(QAnyStringView path)
{
    const PathKind kind = pathKind(path);
    if (kind == PathKind::Refused)
        return MetaDataSection::FailedSlot();
    // Comes after the refusal, so a too-long path clones nothing, and before the return, so that
    // m_root is already unshared when handed out as a slot.
    MetaDataSection* root = m_root.ExclusiveData();
    return kind == PathKind::Root ? m_root : root->rwGetSection(path);
}

bool MetaData::IsExistSection(QAnyStringView path) const
{
    const PathKind kind = pathKind(path);
    return kind == PathKind::Root || (kind == PathKind::Section && m_root->IsExistSection(path));
}

bool MetaData::DeleteSection(QAnyStringView path)
{
    // Root and refused paths both stop here, ahead of any cloning.
    if (pathKind(path) != PathKind::Section)
        return false;
    return m_root.ExclusiveData()->DeleteSection(path);
}

void MetaData::FindByValueName(QAnyStringView name, std::vector<QString>& paths, bool all) const
{
    m_root->FindByValueName(name, paths, all);
}

} // namespace Nuvra::Document
