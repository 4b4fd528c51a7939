#pragma once

// Where hlj-host finds what it ships with, relative to its own executable, so that a moved or
// installed copy never reaches back into the tree it was built in. In a build tree everything
// sits beside the executable (the data folder is a copy); an installed tree has the plug-in in
// the prefix's library folder and the data and translation files under share/hlj-host/.

#include <QString>

namespace hlj {

struct Layout {
    QString pluginFile;   // the region plug-in
    QString dataDir;      // default layouts, samples, sample installation tree
    QString languageRoot; // the folder holding Languages/Chinese/
};

Layout findLayout(const QString &executableDir);

} // namespace hlj
