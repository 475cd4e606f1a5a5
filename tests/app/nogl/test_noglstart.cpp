// The program started where no OpenGL view can be composed: on the offscreen platform without an X
// server and beside one (through which it makes contexts, but it composes none into its windows),
// and on an X server whose OpenGL integration is switched off. The
// program must start, show the error text in its image view (a plain widget: no OpenGL surface is
// made) and end with status 0 when its windows are closed. The probe plugin (probe/) closes them
// once the view has settled and writes what the window held.

#include "support/testpaths.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QProcess>
#include <QtCore/QTemporaryDir>
#include <QtGui/QColor>
#include <QtGui/QImage>

#include <gtest/gtest.h>

namespace test_noglstart {

using Nuvra::Test::testPath;

QHash<QString, QString> readReport(const QString& path)
{
    QHash<QString, QString> values;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return values;
    for (const QByteArray& line : file.readAll().split('\n')) {
        const qsizetype equals = line.indexOf('=');
        if (equals > 0)
            values.insert(QString::fromUtf8(line.left(equals)), QString::fromUtf8(line.mid(equals + 1)));
    }
    return values;
}

// The program's environment under a home of the test's own: none of the user's folders, and a
// runtime folder of its own.
QProcessEnvironment homeEnvironment(const QTemporaryDir& home)
{
    const QString runtime = home.filePath(QStringLiteral("runtime"));
    QDir().mkpath(runtime);
    QFile::setPermissions(runtime, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("HOME"), home.path());
    for (const char* name : { "XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_STATE_HOME", "XDG_CACHE_HOME" })
        env.remove(QString::fromLatin1(name));
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime);
    return env;
}

// Runs the program to its end (killed when it does not end in time); its output, both streams.
QByteArray runProgram(QProcess& program, const QProcessEnvironment& env, const QStringList& arguments, bool* finished)
{
    program.setProcessEnvironment(env);
    program.setProcessChannelMode(QProcess::MergedChannels);
    program.start(testPath("lentiko"), arguments);
    *finished = program.waitForStarted(10000) && program.waitForFinished(120000);
    const QByteArray output = program.readAll();
    if (!*finished)
        program.kill();
    return output;
}

TEST(NoOpenGLStart, TheViewShowsTheErrorTextAndTheProgramEndsCleanly)
{
    const struct
    {
        const char* name;
        const char* platform;
        bool display; // an X server is there
        const char* screenshot;
    } cases[] = {
        { "offscreen without an X server", "offscreen", false, "/nogl_start.png" },
        { "offscreen beside an X server", "offscreen", true, "/nogl_start_beside_x.png" },
        { "X server without OpenGL", "xcb", true, "/nogl_start_xcb.png" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.display && qEnvironmentVariableIsEmpty("DISPLAY")) {
            ADD_FAILURE() << "no X server: the test runs under xvfb-run";
            continue;
        }
        QTemporaryDir home;
        ASSERT_TRUE(home.isValid());
        const QString photo = home.filePath(QStringLiteral("photo.png"));
        QImage picture(320, 240, QImage::Format_RGB32);
        for (int y = 0; y < picture.height(); ++y)
            for (int x = 0; x < picture.width(); ++x)
                picture.setPixel(x, y, qRgb(x * 255 / 319, y * 255 / 239, 96));
        ASSERT_TRUE(picture.save(photo));
        const QString out = home.filePath(QStringLiteral("probe"));

        QProcessEnvironment env = homeEnvironment(home);
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QString::fromLatin1(c.platform));
        env.insert(QStringLiteral("QT_XCB_GL_INTEGRATION"), QStringLiteral("none"));
        if (!c.display)
            env.remove(QStringLiteral("DISPLAY"));
        env.insert(QStringLiteral("QT_PLUGIN_PATH"), testPath("view-probe"));
        env.insert(QStringLiteral("QT_QPA_GENERIC_PLUGINS"), QStringLiteral("nuvraviewprobe:") + out);
        QProcess program;
        bool finished = false;
        const QByteArray output = runProgram(program, env, { photo }, &finished);
        ASSERT_TRUE(finished) << output.toStdString();
        EXPECT_EQ(program.exitStatus(), QProcess::NormalExit) << output.toStdString();
        EXPECT_EQ(program.exitCode(), 0) << output.toStdString();

        const QHash<QString, QString> report = readReport(out + QStringLiteral("/report.txt"));
        EXPECT_EQ(report.value(QStringLiteral("view")), QStringLiteral("Nuvra::GPU::FastViewport"))
            << "the image view was shown";
        EXPECT_EQ(report.value(QStringLiteral("opengl-surfaces")), QStringLiteral("0")) << "no OpenGL surface is made";

        // White text on blue from the top-left corner: the error text, where the picture would be.
        const QImage view = QImage(out + QStringLiteral("/view.png")).convertToFormat(QImage::Format_RGB32);
        ASSERT_FALSE(view.isNull());
        int blue = 0, white = 0, textRows = 0;
        for (int y = 0; y < view.height(); ++y) {
            bool whiteInRow = false;
            for (int x = 0; x < view.width(); ++x) {
                const QRgb p = view.pixel(x, y);
                blue += p == qRgb(0, 0, 255);
                const bool isWhite = qRed(p) > 200 && qGreen(p) > 200 && qBlue(p) > 200;
                white += isWhite;
                whiteInRow = whiteInRow || isWhite;
            }
            textRows += whiteInRow && y < 60;
        }
        EXPECT_GT(blue, view.width() * view.height() * 8 / 10) << "the view's background";
        EXPECT_GT(white, 50) << "the text's pixels";
        EXPECT_GT(textRows, 10) << "two lines of text at the top";
        const QImage window(out + QStringLiteral("/window.png"));
        window.save(testPath("screenshots", QString::fromLatin1(c.screenshot)));

        QByteArray log;
        for (const QFileInfo& info :
            QDir(home.filePath(QStringLiteral(".local/state/NUVRA/Logs"))).entryInfoList(QDir::Files)) {
            QFile f(info.filePath());
            if (f.open(QIODevice::ReadOnly))
                log += f.readAll();
        }
        EXPECT_TRUE(log.contains("No graphic 3d accelerator has been found.")) << log.toStdString();
    }
}

// A frame buffer platform whose device is missing has no screen: Qt's own code reports failed
// connections there, and makes no window at all. The program says why it cannot start and ends
// with a status, not with a signal.
TEST(NoOpenGLStart, AFrameBufferPlatformWithoutItsDeviceEndsWithAMessage)
{
    QTemporaryDir home;
    ASSERT_TRUE(home.isValid());
    QProcessEnvironment env = homeEnvironment(home);
    env.remove(QStringLiteral("DISPLAY"));
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("linuxfb:fb=") + home.filePath("no-frame-buffer"));
    QProcess program;
    bool finished = false;
    const QByteArray output = runProgram(program, env, {}, &finished);
    ASSERT_TRUE(finished) << output.toStdString();
    EXPECT_EQ(program.exitStatus(), QProcess::NormalExit) << output.toStdString();
    EXPECT_EQ(program.exitCode(), 1) << output.toStdString();
    EXPECT_TRUE(output.contains(" C: The linuxfb platform has no screen: the program cannot show its window and ends"))
        << output.toStdString();
}

} // namespace test_noglstart
