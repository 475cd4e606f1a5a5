/*
 * Times OpenCV's cubic warp by running an embedded Python script in a child interpreter and
 * reading back the one number it prints. The pixels travel as a raw file; its path, sample type,
 * shape and the transform are passed as arguments, and the order in which they are appended has to
 * match the script's argv slices.
 */
#include "support/opencvpeer.h"

#include <QtCore/QFile>
#include <QtCore/QProcess>

namespace Nuvra::Bench {

namespace {

// The half-pixel terms move between pixel centres at .5 and OpenCV's integer ones: the identity
// keeps offset 0.5 - 0.5 = 0, while m11 = 2 gives 0.5 * 2 - 0.5 = 0.5.
const char* const WarpScript = R"(
import sys, time
import numpy as np
import cv2
cv2.setNumThreads(1)
path, dtype = sys.argv[1], sys.argv[2]
w, h, c, ow, oh, runs = map(int, sys.argv[3:9])
m11, m12, m21, m22, dx, dy = map(float, sys.argv[9:15])
src = np.fromfile(path, dtype=dtype).reshape(h, w, c)
m = np.array([[m11, m21, 0.5 * m11 + 0.5 * m21 + dx - 0.5], [m12, m22, 0.5 * m12 + 0.5 * m22 + dy - 0.5]])
best = float('inf')
for _ in range(runs):
    t0 = time.perf_counter()
    out = cv2.warpAffine(src, m, (ow, oh), flags=cv2.INTER_CUBIC | cv2.WARP_INVERSE_MAP,
                         borderMode=cv2.BORDER_CONSTANT, borderValue=0)
    best = min(best, time.perf_counter() - t0)
    del out
print(best * 1000.0)
)";

} // namespace

double openCvWarpCubicMs(
    const RawImage& image, const tAffineTransform<double>& dstToSrc, int outWidth, int outHeight, int runs)
{
    // The system's interpreter: a user's own one may lack the distribution's OpenCV.
    const QString python = QFile::exists(QStringLiteral("/usr/bin/python3")) ? QStringLiteral("/usr/bin/python3")
                                                                             : QStringLiteral("python3");
    QStringList arguments { QStringLiteral("-c"), QString::fromLatin1(WarpScript), image.path,
        QString::fromLatin1(image.dtype) };
    for (int v : { image.width, image.height, image.channels, outWidth, outHeight, runs })
        arguments << QString::number(v);
    // 17 significant digits carry a double through text unchanged.
    for (double v : { dstToSrc.m11, dstToSrc.m12, dstToSrc.m21, dstToSrc.m22, dstToSrc.dx, dstToSrc.dy })
        arguments << QString::number(v, 'g', 17);
    QProcess process;
    process.start(python, arguments);
    // A failed start and the ten-minute limit both make waitForFinished() return false.
    if (!process.waitForFinished(600000) || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
        return -1;
    bool ok = false;
    const double ms = QString::fromLatin1(process.readAllStandardOutput()).trimmed().toDouble(&ok);
    return ok ? ms : -1;
}

} // namespace Nuvra::Bench
