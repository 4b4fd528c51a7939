// Layout-file reader: whatever parses is written in the layout format, read back to the same
// setting, and its header drawn.

#include "fuzz_support.h"

#include "host/grid/grid_layout.h"

#include <QJsonDocument>

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    fuzz::silenceHost();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray input(reinterpret_cast<const char *>(data), static_cast<int>(size));
    QString error;
    // Parsing arbitrary bytes may fail, so a null setting is an ordinary outcome here, provided
    // that error was filled in.
    const std::unique_ptr<TDXGridSetting> setting = host::parseGridLayout(input, &error);
    if (!setting) {
        fuzz::check(!error.isEmpty(), "a refused layout gives a reason");
        return 0;
    }
    const QByteArray written = QJsonDocument(host::gridSettingToJson(*setting)).toJson();
    const std::unique_ptr<TDXGridSetting> reread = host::parseGridLayout(written, &error);
    // error was passed to the second parse too, so on a failure the message carries its reason
    // beside the written text.
    fuzz::check(reread != nullptr, "a written layout reads back", error.toUtf8() + '\n' + written);
    const QByteArray again = QJsonDocument(host::gridSettingToJson(*reread)).toJson();
    // The two settings are compared through their JSON text, so a difference shows here when
    // gridSettingToJson writes it.
    fuzz::check(again == written, "a written layout reads back to the same setting",
                written + "----\n" + again);
    // The rendered headers are dropped: the calls run the drawing code on whatever columns and
    // title rows the input produced.
    host::renderHeaderText(*setting);
    host::renderHeaderHtml(*setting);
    return 0;
}
