/*
 * Writes a fontconfig file into a temporary folder, points the process to it and only then creates
 * the GUI application.
 */
#pragma once

// Text tests lay out with known fonts only: fontconfig reads a configuration naming the DejaVu and
// Liberation folders of fonts-dejavu-core and fonts-liberation2, whatever the machine has.

#include "support/guiapplication.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>

#include <gtest/gtest.h>

#include <cstdlib>

namespace Nuvra::Test {

inline void pinTestFonts()
{
    // Doubles as the "already done" flag. It is not deleted, since that would remove the folder
    // with the configuration and cache still in use.
    static QTemporaryDir* dir = nullptr;
    if (dir)
        return;
    dir = new QTemporaryDir;
    const QString conf = dir->filePath(QStringLiteral("fonts.conf"));
    QFile file(conf);
    if (!file.open(QIODevice::WriteOnly))
        ADD_FAILURE() << "cannot write " << conf.toStdString();
    file.write(QStringLiteral("<?xml version=\"1.0\"?>\n<!DOCTYPE fontconfig SYSTEM \"fonts.dtd\">\n<fontconfig>\n"
                              "<dir>/usr/share/fonts/truetype/dejavu</dir>\n"
                              "<dir>/usr/share/fonts/truetype/liberation2</dir>\n"
                              "<cachedir>%1</cachedir>\n</fontconfig>\n")
                   .arg(dir->filePath(QStringLiteral("cache")))
                   .toUtf8());
    file.close();
    // ADD_FAILURE marks the test as failed but does not stop it.
    if (!QFile::exists(QStringLiteral("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"))
        || !QFile::exists(QStringLiteral("/usr/share/fonts/truetype/liberation2/LiberationSans-Regular.ttf")))
        ADD_FAILURE() << "fonts-dejavu-core and fonts-liberation2 are needed (scripts/setup.sh installs them)";
    // Must be set before the application exists, because fontconfig reads the variable when it
    // loads its configuration.
    qputenv("FONTCONFIG_FILE", conf.toLocal8Bit());
    ensureGuiApplication();
}

} // namespace Nuvra::Test
