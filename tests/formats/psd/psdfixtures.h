#pragma once

// The PSD pixel tests' fixtures and decodes (psd_reference.py beside this file), and the framing
// of a whole file up to its merged image data. A missing interpreter or module fails the test.

#include "formats/psd/psdfilestruct.h"

#include <QtCore/QByteArray>
#include <QtCore/QFile>
#include <QtCore/QProcess>
#include <QtCore/QString>
#include <QtCore/QStringList>

namespace Nuvra::Test {

inline QString psdReferenceScript()
{
    return QStringLiteral(NUVRA_TEST_DATA_DIR "/../formats/psd/psd_reference.py");
}

// Runs the script with the arguments; its error output when it fails, empty otherwise.
inline QString runPsdReference(const QStringList& arguments)
{
    QProcess python;
    python.start(QStringLiteral("/usr/bin/python3"), QStringList { psdReferenceScript() } + arguments);
    if (!python.waitForFinished(120000) || python.exitStatus() != QProcess::NormalExit || python.exitCode() != 0)
        return QStringLiteral("psd_reference.py: ") + python.errorString() + QLatin1Char(' ')
            + QString::fromLocal8Bit(python.readAllStandardError());
    return {};
}

inline QByteArray readWholeFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Reads the header, the palette, the transparency index among the resources and skips the layer
// section; leaves the file at the merged image's compression word. The test's own framing, kept
// apart from the reader under test.
inline void frameMergedImage(Document::FileFormat::PsdFileStruct& file)
{
    using namespace Document::FileFormat;
    using namespace DataStorage;
    file.Seek(4);
    file.version = file.ReadWord();
    file.Skip(6);
    file.channelCount = file.ReadWord();
    file.height = file.ReadLong();
    file.width = file.ReadLong();
    file.depth = file.ReadWord();
    file.colorMode = file.ReadWord();
    static constexpr ColorSpace spaces[] = { CsGray, CsGray, CsRGB, CsRGB, CsCMYK, 0, 0, 0, CsGray, CsLab };
    file.colorSpace = file.colorMode < 10 ? spaces[file.colorMode] : 0;
    file.channelType = file.depth == 16 ? TypeU16 : file.depth == 32 ? TypeFloat : TypeU8;
    const unsigned paletteBytes = file.ReadLong();
    const QByteArray palette = file.Read(paletteBytes);
    if (palette.size() == 768) {
        file.paletteRed.assign(palette.begin(), palette.begin() + 256);
        file.paletteGreen.assign(palette.begin() + 256, palette.begin() + 512);
        file.paletteBlue.assign(palette.begin() + 512, palette.end());
    }
    const unsigned resources = file.ReadLong();
    const long long resourcesEnd = file.Position() + resources;
    while (file.Position() + 12 <= resourcesEnd) {
        file.Skip(4);
        const unsigned id = file.ReadWord();
        const unsigned nameBytes = file.GetChar();
        file.Skip(nameBytes + ((nameBytes + 1) % 2));
        const unsigned size = file.ReadLong();
        const long long next = file.Position() + size + (size % 2);
        if (id == 1047 && size >= 2)
            file.transparencyIndex = static_cast<short>(file.ReadWord());
        file.Seek(static_cast<unsigned long long>(next));
    }
    file.Seek(static_cast<unsigned long long>(resourcesEnd));
    const unsigned long long layers = file.version == 2 ? file.ReadLongLong() : file.ReadLong();
    file.Skip(static_cast<long long>(layers));
}

} // namespace Nuvra::Test
