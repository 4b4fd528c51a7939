#pragma once

// What people call a field of a table where a grid has no column of its own for it: the caption
// that another default layout gives the column binding it (editing or showing it), with the side
// of its title group ("审定 项目价值"). Read once per layouts folder.

#include "host/grid/grid_setting.h"

#include <QHash>
#include <QString>
#include <QStringList>

#include <memory>

namespace host {

// The side a column identity carries: 送审 (SS), 审定 (SD), 合同 (HT); else empty.
QString sideOfIdentity(const QString &identity);

class LayoutFields {
public:
    // The layouts of the folder and its subfolders, read on first use and kept; an unreadable
    // layout is passed over.
    static std::shared_ptr<const LayoutFields> of(const QString &folder);

    // The caption of a column binding field in table, in a layout file other than except; the
    // layouts in name order, their columns in order. Empty when none does.
    QString caption(const QString &table, const QString &field, const QString &except) const;

    // Adds the bindings of one layout (for of() and tests).
    void add(const QString &file, const KMVGridSetting &setting);

private:
    struct Bound {
        QString file;
        QString caption;
    };
    QHash<QString, QList<Bound>> m_bound; // "table\nfield", folded
};

} // namespace host
