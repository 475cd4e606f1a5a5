#pragma once

// Skins: styles loaded at run time from the folder "Styles" under the resource root (the setting
// "ResourcePath", else the program's folder). A sub-folder N is the folder skin N, a file N.zip
// the archive skin N. Both are the program style unchanged, pointed at the skin by their resource
// root: a folder skin's root is the folder, an archive skin's root is "$/", which the skin
// resource reader (skinresources.h) answers from the archive.
//
// An archive skin reads its whole archive when it is made, under the limits of SkinArchive, and
// must hold "Standard.palette"; a damaged or hostile archive makes no style (create() gives null,
// with a qCritical line), so the style manager falls back to the built-in look.

#include "style/nuvrastyle.h"

namespace Nuvra::Style {

class SkinArchive;

class LoadableStyle : public NuvraStyle
{
    Q_OBJECT

public:
    // The resource root without a trailing separator.
    static QString ResourcePath();
    // The folder that holds the skins: ResourcePath() + "/Styles".
    static QString skinsFolder();
    // The names of the folder skins, in the file system's order.
    static QStringList styleNames();
    // A new folder skin, or null when there is no such skin.
    static LoadableStyle* create(const QString& name);

private:
    explicit LoadableStyle(const QString& name);
};

class ZipStyle : public NuvraStyle
{
    Q_OBJECT

public:
    // The member every archive skin must hold.
    static constexpr const char* RequiredMember = "Standard.palette";

    ~ZipStyle() override;

    // The names of the archive skins (files "*.zip" in any letter case, without the extension).
    static QStringList styleNames();
    // A new archive skin, or null when there is no such skin or its archive is refused.
    static ZipStyle* create(const QString& name);

private:
    ZipStyle(const QString& name, std::unique_ptr<SkinArchive> archive);

    std::unique_ptr<SkinArchive> m_archive;
};

} // namespace Nuvra::Style
