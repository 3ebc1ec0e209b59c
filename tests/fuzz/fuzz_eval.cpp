// SPDX-License-Identifier: MIT
// fitting-eval input: the input is split into lines, and each goes through
// the protocol on a fresh session over a small catalogue. Every answer is one
// JSON object: an error line or a state line.
#include "protocol/EvalProtocol.h"
#include "FuzzSupport.h"
#include "evaluation/OutfitSession.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

using namespace Qt::StringLiterals;

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    fuzz::ensureApplication();
    fuzz::writeSmallCatalogue(fuzz::scratchFolder());
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    OutfitSession session(fuzz::scratchFolder());
    QStringList startErrors;
    session.startUp([&](const QString &m) { startErrors << m; });
    fuzz::require(startErrors.isEmpty(), "the small catalogue does not open");

    const QByteArray input(reinterpret_cast<const char *>(data), qsizetype(size));
    int lines = 0;
    for (const QByteArray &line : input.split('\n')) {
        if (++lines > 32)
            break;
        const QByteArray answer = evalprotocol::handleLine(session, line);
        fuzz::require(!answer.contains('\n'), "an answer of more than one line");
        QJsonParseError error;
        const QJsonDocument doc = QJsonDocument::fromJson(answer, &error);
        fuzz::require(error.error == QJsonParseError::NoError && doc.isObject(), "an answer that is no JSON object");
        const QJsonObject o = doc.object();
        fuzz::require(o.contains(u"error"_s) != o.contains(u"errors"_s), "an answer that is neither error nor state");
        if (o.contains(u"errors"_s))
            fuzz::require(o.value(u"slots"_s).toArray().size() == vocab::kSlotCount, "a state without nine slots");
    }
    return 0;
}
