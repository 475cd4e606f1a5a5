// Texts that the libraries below translate through a context held in a constant or a variable,
// which the translation tools cannot follow; listed here so that the translation sources keep
// them. Nothing uses this table at run time.

#include <QtCore/QtGlobal>

namespace Nuvra {

namespace {

[[maybe_unused]] constexpr const char* FileFormatTexts[] = {
    QT_TRANSLATE_NOOP("FileFormat", "Can not open file"),
    QT_TRANSLATE_NOOP("FileFormat", "Error"),
    QT_TRANSLATE_NOOP("FileFormat", "File is sequential!"),
    QT_TRANSLATE_NOOP("FileFormat", "Memory insufficient."),
    QT_TRANSLATE_NOOP("FileFormat", "The image size cannot be stored in a JPEG file."),
    QT_TRANSLATE_NOOP("FileFormat", "Unsupported compression: %1"),
    QT_TRANSLATE_NOOP("FileFormat", "Unsupported compression!"),
    QT_TRANSLATE_NOOP("FileFormat", "Can not create PsdFileStruct!"),
    QT_TRANSLATE_NOOP("FileFormat", "CRC error!"),
    QT_TRANSLATE_NOOP("FileFormat", "Can not create JpegFileStruct!"),
    QT_TRANSLATE_NOOP("FileFormat", "Can not create TiffFileStruct!"),
    QT_TRANSLATE_NOOP("FileFormat", "Damaged file!"),
    QT_TRANSLATE_NOOP("FileFormat", "Image data is truncated!"),
    QT_TRANSLATE_NOOP("FileFormat", "Image height is zero!"),
    QT_TRANSLATE_NOOP("FileFormat", "Image is too large!"),
    QT_TRANSLATE_NOOP("FileFormat", "Image width is zero!"),
    QT_TRANSLATE_NOOP("FileFormat", "Invalid bit depth!"),
    QT_TRANSLATE_NOOP("FileFormat", "The colour profile is too large for a JPEG file."),
    QT_TRANSLATE_NOOP("FileFormat", "Unsupported bit depth!"),
    QT_TRANSLATE_NOOP("FileFormat", "Unsupported color space!"),
    QT_TRANSLATE_NOOP("FileFormat", "Unsupported predictor!"),
    QT_TRANSLATE_NOOP("FileFormat", "Unsupported sample format!"),
};

struct TextWithComment
{
    const char* source;
    const char* comment;
};

[[maybe_unused]] constexpr TextWithComment ProgressBarTexts[] = {
    QT_TRANSLATE_NOOP3("EvalProgressBar", "Stop", "progress bar button"),
    QT_TRANSLATE_NOOP3("EvalProgressBar", "Cancel", "progress bar button"),
};

} // namespace

} // namespace Nuvra
