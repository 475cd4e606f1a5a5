// The colour model against numpy (raw_colour_reference.py beside this file, written from the
// published formulas): Robertson temperature and tint, the Bradford adaptation, the inverses, the
// calibration matrices blended by temperature, the multipliers and camera-to-PCS matrix; and the
// Lab conversion beside scikit-image's.

#include "formats/raw/camerasensor.h"
#include "formats/raw/rawwhitepoint.h"
#include "formats/rgbstruct.h"

#include "support/jpegtools.h"
#include "support/testpaths.h"

#include <gtest/gtest.h>

#include <QtCore/QFile>
#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtCore/QTemporaryDir>

#include <cmath>
#include <string>

namespace test_rawcolororacle {

using namespace Nuvra::Document::FileFormat;
using Nuvra::Test::runTool;
using M = Nuvra::MatrixDynamic<double>;

// Found from the tests' data folder, not from __FILE__: a compiler cache may hand the compiler
// paths relative to the build folder.
const QString kReference = Nuvra::Test::testPath("data", u"/../formats/raw/raw_colour_reference.py");
const QString kPython = QStringLiteral("/usr/bin/python3");

// Both sides compute in double precision in a different order: agreement to 1e-9 of the
// reference's magnitude leaves room for rounding only (a wrong table entry, weight or product
// shows from 1e-6 upwards).
constexpr double kTolerance = 1e-9;

M make(int rows, int columns, std::initializer_list<double> values)
{
    M m(rows, columns);
    int i = 0;
    for (double v : values)
        m.data()[i++] = v;
    return m;
}

QJsonArray toJson(const M& m)
{
    QJsonArray rows;
    for (int r = 0; r < m.rows(); ++r) {
        QJsonArray row;
        for (int c = 0; c < m.columns(); ++c)
            row.append(m(r, c));
        rows.append(row);
    }
    return rows;
}

QJsonArray toJson(const Chromaticity& xy)
{
    return QJsonArray { xy.first, xy.second };
}

M fromJson(const QJsonValue& value)
{
    const QJsonArray rows = value.toArray();
    const int columns = rows.isEmpty() ? 0 : int(rows.at(0).toArray().size());
    M m(int(rows.size()), columns);
    for (int r = 0; r < m.rows(); ++r)
        for (int c = 0; c < columns; ++c)
            m(r, c) = rows.at(r).toArray().at(c).toDouble();
    return m;
}

// Runs the reference on the cases; an empty object (and a test failure) when it fails.
QJsonObject reference(const QJsonObject& cases)
{
    QTemporaryDir dir;
    const QString in = dir.filePath(QStringLiteral("cases.json")), out = dir.filePath(QStringLiteral("answers.json"));
    QFile file(in);
    if (!file.open(QIODevice::WriteOnly) || file.write(QJsonDocument(cases).toJson()) <= 0) {
        ADD_FAILURE() << "cannot write " << in.toStdString();
        return {};
    }
    file.close();
    const Nuvra::Test::ToolRun run = runTool(kPython, { kReference, in, out });
    if (!run.ok) {
        ADD_FAILURE() << "raw_colour_reference.py: " << run.err.toStdString();
        return {};
    }
    return QJsonDocument::fromJson(Nuvra::Test::readFile(out)).object();
}

bool near(double got, double want, double scale)
{
    return std::abs(got - want) <= kTolerance * std::max(scale, 1e-300);
}

void expectMatrix(const M& got, const QJsonValue& wantValue, const std::string& what)
{
    const M want = fromJson(wantValue);
    ASSERT_EQ(got.rows(), want.rows()) << what;
    ASSERT_EQ(got.columns(), want.columns()) << what;
    double largest = 0.0;
    for (double v : want.storage())
        largest = std::max(largest, std::abs(v));
    for (int r = 0; r < want.rows(); ++r)
        for (int c = 0; c < want.columns(); ++c)
            EXPECT_PRED3(near, got(r, c), want(r, c), largest) << what << " at (" << r << ", " << c << ")";
}

std::string describe(const Chromaticity& xy)
{
    return "(" + std::to_string(xy.first) + ", " + std::to_string(xy.second) + ")";
}

// A grid over the chromaticities a shot's white can take, beyond both ends of the table, and the
// named whites.
std::vector<Chromaticity> whiteGrid()
{
    std::vector<Chromaticity> whites { { 0.3457, 0.3585 }, { 0.3127, 0.3290 }, { 0.4476, 0.4074 }, { 0.3324, 0.3474 },
        { 0.24, 0.22 }, { 0.62, 0.37 }, { 0.2990, 0.3149 } };
    for (double x = 0.23; x < 0.58; x += 0.025)
        for (double y = 0.21; y < 0.45; y += 0.02)
            whites.emplace_back(x, y);
    return whites;
}

TEST(RawColourOracle, RobertsonTemperatureAndTint)
{
    if (!QFile::exists(kPython))
        GTEST_SKIP() << "/usr/bin/python3 is not installed";
    const std::vector<Chromaticity> whites = whiteGrid();
    QJsonArray cases;
    for (const Chromaticity& xy : whites)
        cases.append(toJson(xy));
    const QJsonArray answers = reference({ { "robertson", cases } }).value("robertson").toArray();
    ASSERT_EQ(answers.size(), qsizetype(whites.size()));
    for (size_t i = 0; i < whites.size(); ++i) {
        RawTemperature t;
        t.Set_xy_coord(whites[i]);
        const double kelvin = answers.at(qsizetype(i)).toArray().at(0).toDouble();
        const double tint = answers.at(qsizetype(i)).toArray().at(1).toDouble();
        EXPECT_PRED3(near, t.temperature, kelvin, std::abs(kelvin)) << describe(whites[i]);
        EXPECT_PRED3(near, t.tint, tint, std::max(std::abs(tint), 1.0)) << describe(whites[i]);
    }
}

TEST(RawColourOracle, BradfordAdaptation)
{
    if (!QFile::exists(kPython))
        GTEST_SKIP() << "/usr/bin/python3 is not installed";
    // Daylights, tungsten, and whites at the corners of the triangle, where cone responses turn
    // negative or their ratios leave 0.1..10.
    const std::vector<Chromaticity> whites { { 0.3457, 0.3585 }, { 0.3127, 0.3290 }, { 0.4476, 0.4074 },
        { 0.2990, 0.3149 }, { 0.72, 0.27 }, { 0.15, 0.06 }, { 0.10, 0.85 } };
    QJsonArray cases;
    for (const Chromaticity& a : whites)
        for (const Chromaticity& b : whites)
            cases.append(QJsonArray { toJson(a), toJson(b) });
    const QJsonArray answers = reference({ { "bradford", cases } }).value("bradford").toArray();
    ASSERT_EQ(answers.size(), cases.size());
    qsizetype i = 0;
    for (const Chromaticity& a : whites)
        for (const Chromaticity& b : whites)
            expectMatrix(MapWhiteMatrix(a, b), answers.at(i++), describe(a) + " to " + describe(b));
}

TEST(RawColourOracle, Inverses)
{
    if (!QFile::exists(kPython))
        GTEST_SKIP() << "/usr/bin/python3 is not installed";
    struct Case
    {
        const char* name;
        M m;
    };
    const std::vector<Case> square {
        { "camera 3x3", make(3, 3, { 0.9, -0.3, -0.1, -0.4, 1.2, 0.2, -0.05, 0.15, 0.6 }) },
        { "2x2", make(2, 2, { 2, 1, 1, 3 }) },
        { "4x4 zero leading element", make(4, 4, { 0, 2, 1, 0, 1, 0, 0, 3, 0, 1, 4, 1, 2, 0, 1, 1 }) },
        { "5x5", make(5, 5, { 4, 1, 0, 0.5, 0, 1, 5, 1, 0, 0.25, 0, 1, 6, 1, 0, 0.5, 0, 1, 3, 1, -1, 0.25, 0, 1, 7 }) },
        { "large elements", make(3, 3, { 9e5, -3e5, -1e5, -4e5, 1.2e6, 2e5, -5e4, 1.5e5, 6e5 }) },
        // (A 3 x 3 determinant below 1e-16 counts as singular: elements of 1e-4 keep it above.)
        { "small elements", make(3, 3, { 9e-4, -3e-4, -1e-4, -4e-4, 1.2e-3, 2e-4, -5e-5, 1.5e-4, 6e-4 }) },
        { "4x4 with a tiny leading element",
            make(4, 4, { 1e-12, 1, 0.5, 0.25, 1, 0.2, 0.1, 0.3, 0.5, 0.1, 2, 0.2, 0.25, 0.3, 0.2, 3 }) },
        // Four camera colours by three XYZ: the left pseudo-inverse.
        { "4x3 pseudo-inverse", make(4, 3, { 0.7, -0.2, -0.1, -0.4, 1.2, 0.2, -0.1, 0.3, 0.9, 0.3, 0.4, 0.2 }) },
    };
    QJsonArray cases;
    for (const Case& c : square)
        cases.append(toJson(c.m));
    const M tall = square.back().m;
    const M hint = make(3, 4, { 0.5, 0.2, 0.1, 0.2, 0.1, 0.6, 0.1, 0.2, 0.1, 0.1, 0.7, 0.1 });
    const QJsonObject answers
        = reference({ { "inverses", cases }, { "hinted", QJsonArray { QJsonArray { toJson(tall), toJson(hint) } } } });
    ASSERT_EQ(answers.value("inverses").toArray().size(), cases.size());
    for (size_t i = 0; i < square.size(); ++i)
        expectMatrix(Nuvra::Invert(square[i].m), answers.value("inverses").toArray().at(qsizetype(i)), square[i].name);
    expectMatrix(Nuvra::Invert(tall, hint), answers.value("hinted").toArray().at(0), "4x3 through a 3x4 hint");
}

// XYZ-to-camera matrices of a plausible camera under A and D65 (rows red, green, blue).
const M kUnderA = make(3, 3, { 0.7, -0.2, -0.1, -0.45, 1.25, 0.25, -0.1, 0.3, 0.9 });
const M kUnderD65 = make(3, 3, { 0.9, -0.3, -0.1, -0.4, 1.2, 0.2, -0.05, 0.15, 0.6 });

struct SensorCase
{
    const char* name;
    CameraSensor sensor;
    std::vector<double> neutral;
};

std::vector<SensorCase> sensors()
{
    std::vector<SensorCase> list;
    CameraSensor two;
    two.m_ColorCount = 3;
    two.m_ColorMatrix1 = kUnderA;
    two.m_ColorMatrix2 = kUnderD65;
    two.m_Temperature1 = 2856;
    two.m_Temperature2 = 6504;
    list.push_back({ "A and D65", two, { 0.6, 1.0, 0.45 } });

    // The same camera with its illuminants listed the other way round.
    CameraSensor reversed = two;
    std::swap(reversed.m_ColorMatrix1, reversed.m_ColorMatrix2);
    std::swap(reversed.m_Temperature1, reversed.m_Temperature2);
    list.push_back({ "D65 listed before A", reversed, { 0.8, 1.0, 0.7 } });

    // Forward matrices, per-camera calibration and analog balance.
    CameraSensor forward = two;
    forward.m_ForwardMatrix1 = make(3, 3, { 0.6, 0.25, 0.1, 0.25, 0.7, 0.05, 0.02, 0.1, 0.7 });
    forward.m_ForwardMatrix2 = make(3, 3, { 0.65, 0.2, 0.1, 0.28, 0.68, 0.04, 0.01, 0.12, 0.69 });
    forward.m_CameraCalibration1 = make(3, 3, { 1.05, 0, 0, 0, 1, 0, 0, 0, 0.97 });
    forward.m_CameraCalibration2 = make(3, 3, { 1.02, 0.01, 0, 0, 0.99, 0, 0, 0.02, 1.03 });
    forward.m_AnalogBalance = make(3, 3, { 1.1, 0, 0, 0, 1, 0, 0, 0, 0.9 });
    list.push_back({ "forward, calibration and analog balance", forward, { 0.55, 1.0, 0.5 } });

    // Only the second forward matrix: it serves for every white.
    CameraSensor oneForward = two;
    oneForward.m_ForwardMatrix2 = forward.m_ForwardMatrix2;
    list.push_back({ "one forward matrix", oneForward, { 0.7, 1.0, 0.6 } });

    // Four camera colours (rows green, cyan, magenta, yellow) with reduction matrices, and without.
    CameraSensor four;
    four.m_ColorCount = 4;
    four.m_ColorMatrix1 = make(4, 3, { -0.4, 1.2, 0.2, 0.1, 0.8, 0.6, 0.8, 0.1, 0.5, 0.7, 0.9, -0.2 });
    four.m_ColorMatrix2 = make(4, 3, { -0.45, 1.25, 0.2, 0.15, 0.75, 0.65, 0.85, 0.05, 0.45, 0.75, 0.85, -0.15 });
    four.m_Temperature1 = 2856;
    four.m_Temperature2 = 6504;
    list.push_back({ "four colours, pseudo-inverse", four, { 0.9, 1.0, 0.8, 0.85 } });
    four.m_ReductionMatrix1 = make(3, 4, { 0.1, 0.1, 0.6, 0.3, 0.5, 0.3, 0.1, 0.2, 0.1, 0.6, 0.2, 0.1 });
    four.m_ReductionMatrix2 = make(3, 4, { 0.12, 0.1, 0.58, 0.3, 0.5, 0.32, 0.1, 0.18, 0.1, 0.62, 0.2, 0.08 });
    list.push_back({ "four colours, reduction matrices", four, { 0.9, 1.0, 0.8, 0.85 } });
    return list;
}

QJsonObject describe(const SensorCase& c, const std::vector<Chromaticity>& whites)
{
    const CameraSensor& s = c.sensor;
    auto pair = [](const M& a, const M& b) {
        return QJsonArray { a.rows() ? QJsonValue(toJson(a)) : QJsonValue(),
            b.rows() ? QJsonValue(toJson(b)) : QJsonValue() };
    };
    QJsonObject o { { "colours", int(s.m_ColorCount) },
        { "temperatures", QJsonArray { s.m_Temperature1, s.m_Temperature2 } },
        { "colour", pair(s.m_ColorMatrix1, s.m_ColorMatrix2) } };
    if (s.m_ForwardMatrix1.rows() || s.m_ForwardMatrix2.rows())
        o.insert("forward", pair(s.m_ForwardMatrix1, s.m_ForwardMatrix2));
    if (s.m_ReductionMatrix1.rows() || s.m_ReductionMatrix2.rows())
        o.insert("reduction", pair(s.m_ReductionMatrix1, s.m_ReductionMatrix2));
    if (s.m_CameraCalibration1.rows())
        o.insert("calibration", pair(s.m_CameraCalibration1, s.m_CameraCalibration2));
    if (s.m_AnalogBalance.rows())
        o.insert("analog", toJson(s.m_AnalogBalance));
    QJsonArray list;
    for (const Chromaticity& w : whites)
        list.append(toJson(w));
    o.insert("whites", list);
    QJsonArray neutral;
    for (double v : c.neutral)
        neutral.append(v);
    o.insert("neutral", neutral);
    return o;
}

void expectMultipliers(const CameraSensor& s, const QJsonValue& want, const std::string& what)
{
    const QJsonArray m = want.toArray();
    ASSERT_EQ(m.size(), qsizetype(s.m_ColorCount)) << what;
    // Stored as floats: equal up to the float of a double that may differ in its last bits.
    for (qsizetype i = 0; i < m.size(); ++i)
        EXPECT_NEAR(s.m_WhiteBalance[size_t(i)], m.at(i).toDouble(), 1.2e-7 * std::abs(m.at(i).toDouble()))
            << what << " multiplier " << i;
}

// Blending by temperature (the illuminants sorted by their kelvin, whatever the file's order),
// the forward, reduction and calibration matrices chosen with it, then the multipliers and the
// camera-to-PCS matrix for each white; and the white, temperature and tint of a camera neutral.
TEST(RawColourOracle, CameraMatricesMultipliersAndCameraToPCS)
{
    if (!QFile::exists(kPython))
        GTEST_SKIP() << "/usr/bin/python3 is not installed";
    // Whites from about 2000 K to 12000 K, on and off the locus, and the calibration whites.
    const std::vector<Chromaticity> whites { { 0.5267, 0.4133 }, { 0.4476, 0.4074 }, { 0.4200, 0.3900 },
        { 0.3805, 0.3768 }, { 0.3457, 0.3585 }, { 0.3300, 0.3600 }, { 0.3127, 0.3290 }, { 0.3000, 0.3000 },
        { 0.2720, 0.2780 } };
    std::vector<SensorCase> cases = sensors();
    QJsonArray specs;
    for (const SensorCase& c : cases)
        specs.append(describe(c, whites));
    const QJsonArray answers = reference({ { "sensors", specs } }).value("sensors").toArray();
    ASSERT_EQ(answers.size(), qsizetype(cases.size()));
    for (size_t k = 0; k < cases.size(); ++k) {
        SensorCase& c = cases[k];
        const QJsonObject answer = answers.at(qsizetype(k)).toObject();
        const QJsonArray perWhite = answer.value("whites").toArray();
        ASSERT_EQ(perWhite.size(), qsizetype(whites.size())) << c.name;
        for (size_t i = 0; i < whites.size(); ++i) {
            const std::string what = std::string(c.name) + " at " + describe(whites[i]);
            const QJsonObject want = perWhite.at(qsizetype(i)).toObject();
            M forward, reduction, calibration;
            expectMatrix(c.sensor.FindXYZtoCamera(whites[i], &forward, &reduction, &calibration),
                want.value("xyzToCamera"), what + ", XYZ to camera");
            for (const auto& [name, m] : { std::pair { "forward", &forward }, std::pair { "reduction", &reduction },
                     std::pair { "calibration", &calibration } }) {
                if (want.contains(name))
                    expectMatrix(*m, want.value(name), what + ", " + name);
                else
                    EXPECT_EQ(m->rows(), 0) << what << ", " << name;
            }
            c.sensor.SetWhiteXY(whites[i]);
            expectMultipliers(c.sensor, want.value("multipliers"), what);
            expectMatrix(c.sensor.m_CameraToPCS, want.value("cameraToPCS"), what + ", camera to PCS");
        }

        const QJsonObject want = answer.value("neutral").toObject();
        const std::string what = std::string(c.name) + ", as-shot neutral";
        const Chromaticity white = c.sensor.NeutralToXY(c.neutral);
        EXPECT_PRED3(near, white.first, want.value("white").toArray().at(0).toDouble(), 1.0) << what;
        EXPECT_PRED3(near, white.second, want.value("white").toArray().at(1).toDouble(), 1.0) << what;
        c.sensor.m_AsShotNeutral = c.neutral;
        c.sensor.PreTransform();
        expectMultipliers(c.sensor, want.value("multipliers"), what);
        expectMatrix(c.sensor.m_CameraToPCS, want.value("cameraToPCS"), what + ", camera to PCS");
        EXPECT_EQ(c.sensor.m_ColorTempAsShot, want.value("temperature").toInt()) << what;
        EXPECT_EQ(c.sensor.m_TintAsShot, want.value("tint").toInt()) << what;
    }
}

// 16-bit sRGB to Lab in single precision beside scikit-image's double-precision rgb2lab, over a
// lattice of the cube and some dark greys. The conversion's sRGB-to-XYZ matrix is the standard's
// rounded to four digits, scikit-image's has six: that moves a* and b* of the saturated corners by
// up to 0.022 and L* by up to 0.008. The bands below hold those and nothing more: a wrong white,
// exponent or threshold moves a* or b* by tenths at least.
TEST(RawColourOracle, LabBesideScikitImage)
{
    if (!QFile::exists(kPython))
        GTEST_SKIP() << "/usr/bin/python3 is not installed";
    if (!runTool(kPython, { "-c", "import skimage.color" }).ok)
        GTEST_SKIP() << "scikit-image (python3-skimage) is not installed";
    std::vector<Nuvra::Document::FileFormat::RGBstruct<unsigned short>> colours;
    const int steps[] = { 0, 1, 50, 1000, 2580, 8191, 16384, 24575, 32768, 40959, 49151, 57343, 65535 };
    for (int r : steps)
        for (int g : steps)
            for (int b : steps)
                colours.push_back({ (unsigned short)r, (unsigned short)g, (unsigned short)b });
    QJsonArray cases;
    for (const auto& c : colours)
        cases.append(QJsonArray { c.red, c.green, c.blue });
    const QJsonArray answers = reference({ { "lab", cases } }).value("lab").toArray();
    ASSERT_EQ(answers.size(), cases.size());
    double worst[3] = { 0, 0, 0 };
    for (size_t i = 0; i < colours.size(); ++i) {
        LabStruct<float> lab;
        CameraSensor::RGBtoLAB(lab, colours[i]);
        const QJsonArray want = answers.at(qsizetype(i)).toArray();
        const double got[3] = { lab.L, lab.a, lab.b };
        for (int k = 0; k < 3; ++k)
            worst[k] = std::max(worst[k], std::abs(got[k] - want.at(k).toDouble()));
        const std::string what = std::to_string(colours[i].red) + ", " + std::to_string(colours[i].green) + ", "
            + std::to_string(colours[i].blue);
        EXPECT_NEAR(lab.L, want.at(0).toDouble(), 0.01) << what;
        EXPECT_NEAR(lab.a, want.at(1).toDouble(), 0.025) << what;
        EXPECT_NEAR(lab.b, want.at(2).toDouble(), 0.025) << what;
    }
    RecordProperty("worstL", std::to_string(worst[0]));
    RecordProperty("worstA", std::to_string(worst[1]));
    RecordProperty("worstB", std::to_string(worst[2]));
}

} // namespace test_rawcolororacle
