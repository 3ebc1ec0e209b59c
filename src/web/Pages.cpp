// SPDX-License-Identifier: MIT
#include "web/Pages.h"

#include "evaluation/OutfitSession.h"
#include "web/CatalogueIdentity.h"

#include <QUrl>

using namespace Qt::StringLiterals;

namespace pages {

namespace {

const QString kTitle = u"Примерочная (Varnhold)"_s;

QString esc(const QString &text)
{
    return text.toHtmlEscaped();
}

QString enc(const QString &text)
{
    return QString::fromLatin1(QUrl::toPercentEncoding(text));
}

// The address of an action on an outfit: fitting-eval's action and its fields.
QString actionAddress(const QString &code, const QString &fields)
{
    return u"/do?outfit="_s + enc(code) + u'&' + fields;
}

QString pictureAddress(const QString &relativePath)
{
    QString name = relativePath;
    if (name.startsWith(u"images/"_s))
        name = name.mid(7);
    if (name.endsWith(u".bmp"_s))
        name.chop(4);
    return u"/images/"_s + enc(name) + u".png"_s;
}

// The icon files of the built-in pictures, by the totals they stand for.
QString iconFile(vocab::Total total)
{
    static const char *const names[] = {"gold",      "wood",       "ore",    "mercury", "sulfur",
                                        "crystals",  "gems",       "attack", "defence", "spellpower",
                                        "knowledge", "initiative", "morale", "luck"};
    return total <= vocab::Luck ? QString::fromLatin1(names[total]) : QString();
}

QString iconImage(vocab::Total total, const QString &alt)
{
    return u"<img class=\"icon\" src=\"/icons/%1.png\" alt=\"%2\" title=\"%2\" width=\"24\" height=\"24\">"_s.arg(
        iconFile(total), esc(alt));
}

QString captionName(vocab::Total total)
{
    if (total < vocab::kFirstParameter)
        return vocab::kResourceColumns[size_t(total)];
    return vocab::kParameterColumns[size_t(total - vocab::kFirstParameter)];
}

QString page(const QString &title, const QString &body)
{
    return u"<!doctype html><html lang=\"ru\"><head><meta charset=\"utf-8\">"
           "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">"
           "<title>%1</title><link rel=\"stylesheet\" href=\"/style.css\"></head><body>%2</body></html>\n"_s.arg(
               esc(title), body);
}

QString errorBlock(const QStringList &errors)
{
    if (errors.isEmpty())
        return {};
    QString html = u"<div class=\"errors\" role=\"alert\">"_s;
    for (const QString &e : errors)
        html += u"<p>"_s + esc(e) + u"</p>"_s;
    return html + u"</div>"_s;
}

QString valueOf(const OutfitSession &session, const QString &control)
{
    for (const Caption &c : session.resultLabels)
        if (c.control == control)
            return c.text;
    return {};
}

QString resultValue(const OutfitSession &session, const QString &control)
{
    return u"<span class=\"value\" data-control=\"%1\">%2</span>"_s.arg(control, esc(valueOf(session, control)));
}

QString resultWithIcon(const OutfitSession &session, const vocab::ResultLabel &label)
{
    return u"<span class=\"result\">"_s + iconImage(label.total, captionName(label.total))
        + resultValue(session, label.control) + u"</span>"_s;
}

const vocab::ResultLabel &labelOf(vocab::Total total)
{
    for (const vocab::ResultLabel &l : vocab::kResultLabels)
        if (l.total == total)
            return l;
    return vocab::kResultLabels[0];
}

QString dollAndSlots(const OutfitSession &session, const QString &code)
{
    const int faction = session.factionIndex;
    QString html = u"<section class=\"doll\" aria-label=\"Кукла\">"_s;
    if (!session.doll.path.isEmpty())
        html += u"<img class=\"dollpic\" data-control=\"Image0\" src=\"%1\" alt=\"Кукла: %2\" width=\"176\" "
                "height=\"205\">"_s.arg(pictureAddress(session.doll.path), esc(vocab::kFactions[size_t(faction)]));
    else
        html += u"<span class=\"dollpic\" data-control=\"Image0\"></span>"_s;
    for (int slot = 0; slot < vocab::kSlotCount; ++slot) {
        const QString tip = presentation::slotToolTip(slot, session.SlotItem[size_t(slot)]);
        const Picture &p = session.slotPictures[size_t(slot)];
        const QString control = vocab::kSlotControls[size_t(slot)];
        html += u"<a class=\"slot slot%1\" href=\"/choose?outfit=%2&amp;slot=%1\" title=\"%3\">"_s.arg(slot).arg(
            enc(code), esc(tip));
        if (!p.path.isEmpty())
            html += u"<img data-control=\"%1\" src=\"%2\" alt=\"%3\" width=\"50\" height=\"50\">"_s.arg(
                control, pictureAddress(p.path), esc(tip));
        else
            html += u"<span class=\"nopic\" data-control=\"%1\" role=\"img\" aria-label=\"%2\"></span>"_s.arg(control,
                                                                                                              esc(tip));
        html += u"</a>"_s;
    }
    return html + u"</section>"_s;
}

QString factionAndBase(const OutfitSession &session, const QString &code)
{
    QString html = u"<section class=\"base\"><h2>Фракция:</h2><nav class=\"factions\">"_s;
    for (int i = 0; i < int(vocab::kFactions.size()); ++i) {
        const bool current = i == session.factionIndex;
        html += u"<a href=\"%1\"%2>%3</a>"_s.arg(esc(actionAddress(code, u"action=faction&index=%1"_s.arg(i))),
                                                 current ? u" aria-current=\"true\""_s : QString(),
                                                 esc(vocab::kFactions[size_t(i)]));
    }
    html += u"</nav><h2>Начальные параметры:</h2><div class=\"spinners\">"_s;
    for (int i = 0; i < vocab::kSpinnerCount; ++i) {
        const auto total = vocab::Total(vocab::Attack + i);
        const QString name = vocab::kParameterColumns[size_t(i)];
        html += u"<div class=\"spinner\">"_s + iconImage(total, name);
        html += u"<span class=\"value\" data-control=\"Edit%1\">%2</span>"_s.arg(i + 1).arg(
            session.base.spinners[size_t(i)]);
        for (const auto &[step, arrow, word] :
             {std::tuple{u"up"_s, u"▲"_s, u"больше"_s}, std::tuple{u"down"_s, u"▼"_s, u"меньше"_s}})
            html += u"<a class=\"step\" href=\"%1\" aria-label=\"%2: %3\">%4</a>"_s.arg(
                esc(actionAddress(code, u"action=spin&spinner=%1&step=%2"_s.arg(i + 1).arg(step))), esc(name), word,
                arrow);
        html += u"</div>"_s;
    }
    html += u"</div><div class=\"baselabels\"><span class=\"result\">"_s
        + iconImage(vocab::Initiative, captionName(vocab::Initiative))
        + u"<span class=\"value\" data-control=\"%1\">%2</span></span>"_s.arg(vocab::kBaseInitiativeLabel,
                                                                              esc(session.base.initiative))
        + u"<span class=\"result\">"_s + iconImage(vocab::Morale, captionName(vocab::Morale))
        + u"<span class=\"value\" data-control=\"%1\">%2</span></span>"_s.arg(vocab::kBaseMoraleLabel,
                                                                              esc(session.base.morale));
    return html + u"</div></section>"_s;
}

QString results(const OutfitSession &session)
{
    QString html = u"<section class=\"group\"><h2>Параметры после одевания</h2><div class=\"params\">"_s;
    for (int t = vocab::Attack; t <= vocab::Luck; ++t)
        html += resultWithIcon(session, labelOf(vocab::Total(t)));
    html += u"</div><p class=\"pair\"><span>ОА:</span> "_s + resultValue(session, labelOf(vocab::AmmoPoints).control)
        + u"</p><p class=\"pair\"><span>Уровень:</span> "_s
        + resultValue(session, labelOf(vocab::RequiredLevel).control)
        + u"</p><h3>Дополнительные свойства:</h3><div class=\"memo\" data-control=\"Memo1\">"_s;
    for (const QString &line : session.memo)
        html += u"<div>"_s + esc(line) + u"</div>"_s;
    html += u"</div></section><section class=\"group\"><h2>Цена покупки:</h2><div class=\"prices\">"_s;
    for (int t = vocab::Gold; t <= vocab::Gems; ++t)
        html += resultWithIcon(session, labelOf(vocab::Total(t)));
    html += u"</div></section><div class=\"singles\"><section class=\"group\"><h2>Цена за один бой:</h2>"_s
        + resultWithIcon(session, labelOf(vocab::PricePerBattle))
        + u"</section><section class=\"group\"><h2>Цена починки:</h2>"_s
        + resultWithIcon(session, labelOf(vocab::RepairPrice)) + u"</section></div>"_s;
    return html;
}

} // namespace

QString outfitAddress(const QString &code)
{
    return u"/?outfit="_s + enc(code);
}

QByteArray mainPage(const OutfitSession &session, const QString &code, const QStringList &errors)
{
    QString body = u"<main class=\"room\"><h1>"_s + esc(kTitle) + u"</h1>"_s + errorBlock(errors)
        + u"<div class=\"columns\">"_s + dollAndSlots(session, code) + factionAndBase(session, code)
        + u"<div class=\"resultcolumn\">"_s + results(session) + u"<p class=\"setlabel\" data-control=\"Label29\">"_s
        + esc(session.setLabel) + u"</p></div></div><nav class=\"buttons\">"_s
        + u"<a class=\"button\" href=\"%1\">СБРОС</a>"_s.arg(esc(actionAddress(code, u"action=reset"_s)))
        + u"<a class=\"button\" href=\"/sets?outfit=%1\" title=\"Надеть комплект целиком из таблицы "
          "комплектов\">Надеть комплект…</a>"_s.arg(enc(code))
        + u"<a class=\"button\" href=\"/about\">О ПРОГРАММЕ</a></nav></main>"_s;
    return page(kTitle, body).toUtf8();
}

QByteArray itemChooser(OutfitSession &session, const QString &code, int slot, const QString &details,
                       const QStringList &errors)
{
    const QString back = outfitAddress(code);
    QString body = u"<main class=\"chooser\"><h1>Выбор предмета</h1>"_s + errorBlock(errors) + u"<p class=\"kind\">"_s
        + esc(vocab::kSlotKinds[size_t(slot)]) + u"</p>"_s;
    if (!details.isEmpty()) {
        body += u"<section class=\"group details\"><h2>Предмет: "_s + esc(details)
            + u"</h2><h3>Изменения параметров:</h3><div class=\"params\">"_s;
        for (const Caption &c : session.itemDetails)
            body += u"<span class=\"pair\" data-control=\"%1\">%2</span>"_s.arg(c.control, esc(c.text));
        body += u"</div><h3>Дополнительные свойства:</h3><div class=\"memo\">"_s;
        for (const QString &line : session.itemDetailsMemo)
            body += u"<div>"_s + esc(line) + u"</div>"_s;
        body += u"</div><a class=\"button\" href=\"%1\">OK</a></section>"_s.arg(
            esc(actionAddress(code, u"action=choose&slot=%1&item=%2"_s.arg(slot).arg(enc(details)))));
    }
    body += u"<nav class=\"buttons\"><a class=\"button\" href=\"%1\">Убрать вещь</a>"
            "<a class=\"button\" href=\"%2\">Cancel</a></nav><ul class=\"items\">"_s.arg(
                esc(actionAddress(code, u"action=choose&slot=%1&button=remove"_s.arg(slot))), esc(back));
    for (const QString &name : session.itemList) {
        body += u"<li><a class=\"item\" data-item=\"%1\" href=\"%2\"><img src=\"%3\" alt=\"\" width=\"50\" "
                "height=\"50\" loading=\"lazy\"><span class=\"name\">%1</span><span class=\"prices\">"_s.arg(
                    esc(name), esc(actionAddress(code, u"action=choose&slot=%1&item=%2"_s.arg(slot).arg(enc(name)))),
                    pictureAddress(PictureStore::relativePath(name)));
        const auto prices = session.priceLine(name);
        for (size_t r = 0; r < prices.size(); ++r)
            if (prices[r] && *prices[r] > 0)
                body += iconImage(vocab::Total(r), vocab::kResourceColumns[r]) + QString::number(*prices[r]);
        body += u"</span></a><a class=\"more\" href=\"/choose?outfit=%1&amp;slot=%2&amp;item=%3\" "
                "aria-label=\"Подробнее: %4\">?</a></li>"_s.arg(enc(code))
                    .arg(slot)
                    .arg(enc(name), esc(name));
    }
    return page(u"Выбор предмета"_s, body + u"</ul></main>"_s).toUtf8();
}

QByteArray setChooser(const OutfitSession &session, const QString &code, const QStringList &errors)
{
    QString body = u"<main class=\"chooser\"><h1>Выбор сета</h1>"_s + errorBlock(errors) + u"<ul class=\"sets\">"_s;
    for (const QString &name : session.setList)
        body += u"<li><a class=\"item\" data-set=\"%1\" href=\"%2\">%1</a></li>"_s.arg(
            esc(name), esc(actionAddress(code, u"action=set&name="_s + enc(name))));
    body += u"</ul><nav class=\"buttons\"><a class=\"button\" href=\"%1\">No</a></nav></main>"_s.arg(
        esc(outfitAddress(code)));
    return page(u"Выбор сета"_s, body).toUtf8();
}

QByteArray about(const CatalogueIdentity &identity, const QString &version)
{
    const QString body = u"<main class=\"about\"><h1>О программе</h1><p class=\"bold\">Версия %1</p>"
                         "<p class=\"catalogue\">Каталог от <span data-control=\"CatalogueDate\">%2</span>, "
                         "<span data-control=\"CatalogueHash\">%3</span></p>"
                         "<p>Все права на использованный контент принадлежат разработчикам игры Varnhold</p>"
                         "<nav class=\"buttons\"><a class=\"button\" href=\"/\">OK</a></nav></main>"_s.arg(
                             esc(version), esc(identity.date), esc(identity.shortHash()));
    return page(u"О программе"_s, body).toUtf8();
}

QByteArray errorPage(const QString &title, const QStringList &messages)
{
    return page(title,
                u"<main class=\"room\"><h1>"_s + esc(title) + u"</h1>"_s + errorBlock(messages)
                    + u"<nav class=\"buttons\"><a class=\"button\" href=\"/\">К началу</a></nav></main>"_s)
        .toUtf8();
}

} // namespace pages
