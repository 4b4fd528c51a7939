#pragma once

// Where the tools find what they ship with, relative to their own executable, so that a moved
// or installed copy never reaches back into the tree it was built in. In a build tree everything
// sits beside the executable (the data folder is a copy); an installed tree has the plug-in in
// the prefix's library folder and the data and translation files under share/hlj-host/.

#include <QString>

namespace host {

struct ShippedFiles {
    QString pluginFile;   // the region plug-in
    QString dataDir;      // default layouts, samples, sample installation tree
    QString languageRoot; // the folder holding Languages/Chinese/
};

ShippedFiles findShippedFiles(const QString &executableDir);

} // namespace host
