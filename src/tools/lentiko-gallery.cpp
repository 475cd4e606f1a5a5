#include "tools/gallery/widgetgallery.h"

#include <QtWidgets/QApplication>

#include <cstdio>

// lentiko-gallery [--style NAME] [--scale X] [--shot FILE]: shows every kind of control in a style
// and scale, or writes a picture of them (exit status 1 when it cannot be written, 2 on wrong
// arguments).
int main(int argc, char* argv[])
{
    QStringList arguments;
    for (int i = 1; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    Nuvra::Tools::GalleryOptions options;
    QString error;
    if (!Nuvra::Tools::parseGalleryArguments(arguments, &options, &error)) {
        std::fprintf(
            stderr, "%s\nUsage: lentiko-gallery [--style NAME] [--scale X] [--shot FILE]\n", qUtf8Printable(error));
        return 2;
    }
    // A picture needs no screen.
    if (!options.shotPath.isEmpty() && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // Qt would take "--style" for its own option: it sees only the program name.
    int qtArgc = 1;
    QApplication app(qtArgc, argv);
    if (!Nuvra::Tools::applyGalleryStyle(&app, options, &error)) {
        std::fprintf(stderr, "%s\n", qUtf8Printable(error));
        return 2;
    }
    Nuvra::Tools::WidgetGallery gallery;
    if (options.shotPath.isEmpty()) {
        gallery.show();
        return app.exec();
    }
    const QImage image = gallery.shot();
    if (image.isNull() || !image.save(options.shotPath, "PNG")) {
        std::fprintf(stderr, "Cannot write %s\n", qUtf8Printable(options.shotPath));
        return 1;
    }
    return 0;
}
