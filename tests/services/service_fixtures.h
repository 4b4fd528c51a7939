#pragma once

// Fixtures shared by the service plug-in tests.

#include "tests/support/model_builder.h"

#include "host/framework/host_services.h"
#include "host/framework/message_box.h"
#include "host/framework/names.h"

#include <QStringList>
#include <QVariantMap>

namespace svc {

// Collects every message the region shows while it lives.
class Messages {
public:
    Messages()
        : m_sink(WYNMessageBox::Sink([this](const host::Tip &tip) {
              texts << tip.text;
              tips << tip;
          }))
    {
    }
    QStringList texts;
    QList<host::Tip> tips;

    // The region shows every message as a plain tip: no parent window, flag false.
    bool allPlainTips() const
    {
        for (const host::Tip &tip : tips) {
            if (tip.parent || tip.flag)
                return false;
        }
        return true;
    }

private:
    host::ScopedMessageSink m_sink;
};

// A model with option tables: database 0 and the business database are the same.
inline TDXModel projectModel(bool completeRate, const QString &series, int estiType = 1)
{
    return testsupport::optionModel({{pfnIsCompleteRate, completeRate ? 2 : 1},
                                     {pfnNormDBSeriesID, series},
                                     {pfnEstiType, estiType}});
}

} // namespace svc
