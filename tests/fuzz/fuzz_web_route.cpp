// SPDX-License-Identifier: MIT
// fitting-web's reading of a request target: the input is a target as a
// browser sends it ("/do?outfit=…&action=…"), split and decoded by the HTTP
// library as the server has it done, then routed and read as the pages read
// it. An action address gives either nothing or one JSON action with a
// known name.
#include "FuzzSupport.h"
#include "web/WebRoute.h"

#include <QJsonDocument>
#include <QJsonObject>

#include <httplib.h>

using namespace Qt::StringLiterals;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const std::string target(reinterpret_cast<const char *>(data), size);
    const size_t question = target.find('?');
    const std::string path = httplib::detail::decode_url(target.substr(0, question), false);
    QueryParams params;
    if (question != std::string::npos)
        httplib::detail::parse_query_text(target.substr(question + 1), params);

    for (const char *method : {"GET", "POST", "PUT"}) {
        const webroute::Route route = webroute::routeOf(method, path);
        if (route == webroute::Route::Picture)
            fuzz::require(webroute::pictureName(path, "/images/").has_value(), "a picture route without a name");
    }
    if (const std::optional<QByteArray> line = webroute::actionLine(params)) {
        QJsonParseError error;
        const QJsonDocument doc = QJsonDocument::fromJson(*line, &error);
        fuzz::require(error.error == QJsonParseError::NoError && doc.isObject(), "an action that is no JSON object");
        const QString action = doc.object().value(u"action"_s).toString();
        fuzz::require(!action.isEmpty(), "an action without its name");
    }
    bool bad = false;
    for (const char *field : {"slot", "maxLevel", "maxGold"})
        webroute::numberField(webroute::param(params, field), bad);
    return 0;
}
