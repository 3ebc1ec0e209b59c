// SPDX-License-Identifier: MIT
#include "web/Pages.h"

#include "evaluation/ResultTable.h"
#include "evaluation/OutfitSession.h"
#include "catalogue/AppError.h"
#include "web/CatalogueIdentity.h"

#include <QStringEncoder>
#include <QUrl>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace pages {

namespace {

const QString kTitle = u"Примерочная (Varnhold)"_s;

// QString::toHtmlEscaped(), which appends character by character, for texts
// that repeat the outfit code in every link of a page: a text with nothing to
// escape is returned as it is, any other escaped run by run.
QString esc(const QString &text)
{
    // These four are the characters toHtmlEscaped replaces. A single quote passes unchanged, so
    // every attribute here is written in double quotes.
    const auto special = [](QChar c) { return c == u'<' || c == u'>' || c == u'&' || c == u'"'; };
    auto next = std::find_if(text.begin(), text.end(), special);
    // A text with nothing to escape is handed back as the same shared string, with no copy.
    if (next == text.end())
        return text;
    QString html;
    // Room for about one escape in eight characters plus slack; the string still grows on its own
    // if more are needed.
    html.reserve(text.size() + text.size() / 8 + 16);
    // Each pass appends the run up to the next special character, then that character's entity,
    // and resumes after it. Example: "a<b" gives "a", "&lt;", then "b" and returns.
    for (auto from = text.begin();; from = next + 1, next = std::find_if(from, text.end(), special)) {
        html.append(from, next - from);
        if (next == text.end())
            return html;
        // Only the four special characters reach here, so the last branch is the double quote.
        html += *next == u'<' ? u"&lt;"_s : *next == u'>' ? u"&gt;"_s : *next == u'&' ? u"&amp;"_s : u"&quot;"_s;
    }
}

bool isUnreserved(QChar c)
{
    // The unreserved characters of URI syntax, which QUrl::toPercentEncoding also leaves
    // untouched. The fast path therefore returns exactly what encoding would.
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9') || c == u'-' || c == u'.'
        || c == u'_' || c == u'~';
}

// A text as a query value. An outfit code, written into every link of a
// page, needs no encoding: it is returned as it is.
QString enc(const QString &text)
{
    // An empty text passes this test and comes back empty.
    if (std::all_of(text.begin(), text.end(), isUnreserved))
        return text;
    return QString::fromLatin1(QUrl::toPercentEncoding(text));
}

// The address of an action on an outfit: fitting-eval's action and its fields.
QString actionAddress(const QString &code, const QString &fields)
{
    // The fields are appended as given, so their values must already be encoded. The result still
    // holds a bare '&' and must go through esc before it enters an attribute.
    return u"/do?outfit="_s + enc(code) + u'&' + fields;
}

// The address of a picture, as the ASCII bytes the main page writes for
// each slot.
QByteArray pictureHref(const QString &relativePath)
{
    // Example: "images/Sword One.bmp" loses its folder and extension and becomes
    // "/images/Sword%20One.png". Other paths keep their text and only get encoded.
    QStringView name = relativePath;
    if (name.startsWith(u"images/"))
        name = name.mid(7);
    if (name.endsWith(u".bmp"))
        name.chop(4);
    // The name is percent-encoded, so a '/' left in it becomes %2F and the address keeps one
    // segment under /images/.
    return "/images/" + QUrl::toPercentEncoding(name.toString()) + ".png";
}

QString pictureAddress(const QString &relativePath)
{
    return QString::fromLatin1(pictureHref(relativePath));
}

// The icon files of the built-in pictures, by the totals they stand for; the
// two prices beside the resources show gold, as the result panel does.
// A result without an icon of its own shows the gold coin.
QString iconFile(vocab::Total total)
{
    // A result whose entry has no icon of its own falls back to the gold coin.
    const vocab::Icon icon = results::of(total).icon.value_or(vocab::Icon::Gold);
    // The icon enum's value indexes kIconNames, so the two must list the same icons in the same
    // order.
    return QString::fromLatin1(vocab::kIconNames[size_t(icon)]);
}

QString iconImage(vocab::Total total, const QString &alt)
{
    // Both %2 markers take the same escaped text, giving the picture one alt and title.
    return u"<img class=\"icon\" src=\"/icons/%1.png\" alt=\"%2\" title=\"%2\" width=\"24\" height=\"24\">"_s.arg(
        iconFile(total), esc(alt));
}

QString captionName(vocab::Total total)
{
    return results::of(total).caption.toString();
}

// A page formed as UTF-8 bytes. The main page repeats the outfit code in
// every link: formed in UTF-16 first, it would be copied and converted.
class Html {
public:
    explicit Html(qsizetype reserve) { m_bytes.reserve(reserve); }
    // Markup, as UTF-8.
    Html &operator<<(const char *markup)
    {
        // String literals are appended as raw bytes, so the markup written through here, including
        // the Russian words and arrows, must be UTF-8 in the source.
        m_bytes.append(markup);
        return *this;
    }
    Html &operator<<(const QByteArray &markup)
    {
        m_bytes.append(markup);
        return *this;
    }
    Html &operator<<(int number)
    {
        m_bytes.append(QByteArray::number(number));
        return *this;
    }
    // A text, escaped.
    Html &text(const QString &plain) { return *this << QStringView(esc(plain)); }
    // A text as it is (a control's name, an escaped text), encoded in place.
    Html &operator<<(QStringView utf16)
    {
        const qsizetype used = m_bytes.size();
        // The buffer first grows by the encoder's worst case, then the text is encoded straight
        // into it and the size cut back to where encoding stopped. Example: three Cyrillic letters
        // end six bytes after the old size.
        m_bytes.resize(used + m_toUtf8.requiredSpace(utf16.size()));
        char *end = m_toUtf8.appendToBuffer(m_bytes.data() + used, utf16);
        m_bytes.resize(end - m_bytes.constData());
        return *this;
    }
    Html &startPage(const QString &title)
    {
        *this << "<!doctype html><html lang=\"ru\"><head><meta charset=\"utf-8\">"
                 "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\"><title>";
        // startPage must come first and endPage last. The title is escaped, while the head,
        // stylesheet link and body tag are fixed markup.
        return text(title) << "</title><link rel=\"stylesheet\" href=\"/style.css\"></head><body>";
    }
    QByteArray endPage()
    {
        *this << "</body></html>\n";
        // The bytes are moved out, leaving the builder empty; each Html yields one page.
        return std::move(m_bytes);
    }

private:
    QByteArray m_bytes;
    // Stateless, so each append is encoded on its own with no leftover state from the previous
    // one.
    QStringEncoder m_toUtf8{QStringEncoder::Utf8, QStringEncoder::Flag::Stateless};
};

QByteArray page(const QString &title, const QString &body)
{
    // Twice the body's UTF-16 length covers Cyrillic text at two bytes a letter; the extra 512
    // covers the page frame.
    Html html(body.size() * 2 + 512);
    // The body is already escaped markup and goes in unchanged.
    html.startPage(title) << body.toUtf8();
    return html.endPage();
}

// The outfit code as the main page writes it into every link: a query
// value, escaped for an attribute, formed once a page.
QByteArray linkCode(const QString &code)
{
    // Encoded first for the query, then escaped for the attribute. Computed once per page and
    // reused in every link.
    return esc(enc(code)).toUtf8();
}

// The start of the escaped address of an action on the outfit of a code in
// link form; the action's fields follow.
Html &actionHref(Html &html, const QByteArray &link)
{
    // The separator is written as "&amp;" because the address sits inside an href attribute.
    return html << "/do?outfit=" << link << "&amp;";
}

QString errorBlock(const QStringList &errors)
{
    // No errors yields an empty string, so pages without errors carry no alert block.
    if (errors.isEmpty())
        return {};
    QString html = u"<div class=\"errors\" role=\"alert\">"_s;
    for (const QString &e : errors)
        html += u"<p>"_s + esc(e) + u"</p>"_s;
    return html + u"</div>"_s;
}

size_t resultIndex(vocab::Total total)
{
    // The index is the result's offset from the start of kResults, so results::of must return an
    // element of that array.
    return size_t(&results::of(total) - results::kResults.data());
}

// A result's value as the result panel shows it.
void resultValue(Html &html, const ResultCaptions &captions, vocab::Total total)
{
    // Captions are indexed in kResults order, the same order resultIndex counts.
    const Caption &caption = captions[resultIndex(total)];
    html << "<span class=\"value\" data-control=\"" << QStringView(caption.control) << "\">";
    html.text(caption.text) << "</span>";
}

// A result's icon, its markup formed once.
const QByteArray &resultIcon(vocab::Total total)
{
    // Built on first use and kept for the program's life, since every result's icon markup is the
    // same on each page.
    static const std::array<QByteArray, results::kCount> icons = [] {
        std::array<QByteArray, results::kCount> html;
        for (size_t r = 0; r < html.size(); ++r)
            html[r] = iconImage(results::kResults[r].total, results::kResults[r].caption.toString()).toUtf8();
        return html;
    }();
    return icons[resultIndex(total)];
}

void resultWithIcon(Html &html, const ResultCaptions &captions, vocab::Total total)
{
    html << "<span class=\"result\">" << resultIcon(total);
    resultValue(html, captions, total);
    html << "</span>";
}

void dollAndSlots(Html &html, const OutfitSession &session, const QByteArray &link)
{
    const int faction = session.faction();
    html << "<section class=\"doll\" aria-label=\"Кукла\">";
    // Without a doll picture, an empty span keeps the Image0 control on the page.
    if (!session.doll().path.isEmpty()) {
        html << "<img class=\"dollpic\" data-control=\"Image0\" src=\"" << pictureHref(session.doll().path)
             << "\" alt=\"Кукла: ";
        html.text(vocab::kFactions[size_t(faction)]) << "\" width=\"176\" height=\"205\">";
    } else {
        html << "<span class=\"dollpic\" data-control=\"Image0\"></span>";
    }
    for (int slot = 0; slot < vocab::kSlotCount; ++slot) {
        // The tooltip is escaped once and reused as the link's title and the picture's alt or
        // label.
        const QByteArray tip = esc(presentation::slotToolTip(slot, session.wornItems()[size_t(slot)])).toUtf8();
        const Picture &p = session.slotPicture(slot);
        const QByteArray control = vocab::kSlotControls[size_t(slot)].toUtf8();
        // A slot links to the item chooser for that slot, not to an action, so clicking changes
        // nothing by itself.
        html << "<a class=\"slot slot" << slot << "\" href=\"/choose?outfit=" << link << "&amp;slot=" << slot
             << "\" title=\"" << tip << "\">";
        // A slot with no picture gets a span with the img role, so the control name and label
        // stay.
        if (!p.path.isEmpty())
            html << "<img data-control=\"" << control << "\" src=\"" << pictureHref(p.path) << "\" alt=\"" << tip
                 << "\" width=\"50\" height=\"50\">";
        else
            html << "<span class=\"nopic\" data-control=\"" << control << "\" role=\"img\" aria-label=\"" << tip
                 << "\"></span>";
        html << "</a>";
    }
    html << "</section>";
}

void baseLabel(Html &html, vocab::Total total, const QString &control, const QString &value)
{
    html << "<span class=\"result\">" << resultIcon(total) << "<span class=\"value\" data-control=\""
         << QStringView(control) << "\">";
    html.text(value) << "</span></span>";
}

void factionAndBase(Html &html, const OutfitSession &session, const QByteArray &link)
{
    html << "<section class=\"base\"><h2>Фракция:</h2><nav class=\"factions\">";
    for (int i = 0; i < int(vocab::kFactions.size()); ++i) {
        // The current faction's link carries aria-current, and every link sends its index to the
        // faction action.
        actionHref(html << "<a href=\"", link)
            << "action=faction&amp;index=" << i << (i == session.faction() ? "\" aria-current=\"true\">" : "\">");
        html.text(vocab::kFactions[size_t(i)]) << "</a>";
    }
    html << "</nav><h2>Начальные параметры:</h2><div class=\"spinners\">";
    for (int i = 0; i < vocab::kSpinnerCount; ++i) {
        // Spinner i stands for the total i places after Attack, and its edit control is numbered
        // from 1 (Edit1 for the first).
        const auto total = vocab::Total(vocab::Attack + i);
        html << "<div class=\"spinner\">" << resultIcon(total) << "<span class=\"value\" data-control=\"Edit" << i + 1
             << "\">" << session.base().spinners[size_t(i)] << "</span>";
        // Each spinner gets two links, up and down, sending its 1-based number and the step's
        // direction.
        for (const auto &[step, arrow, word] : {std::tuple{"up", "▲", "больше"}, std::tuple{"down", "▼", "меньше"}}) {
            actionHref(html << "<a class=\"step\" href=\"", link)
                << "action=spin&amp;spinner=" << i + 1 << "&amp;step=" << step << "\" aria-label=\"";
            html.text(vocab::kParameterColumns[size_t(i)]) << ": " << word << "\">" << arrow << "</a>";
        }
        html << "</div>";
    }
    html << "</div><div class=\"baselabels\">";
    baseLabel(html, vocab::Initiative, vocab::kBaseInitiativeLabel, session.base().initiative);
    baseLabel(html, vocab::Morale, vocab::kBaseMoraleLabel, session.base().morale);
    html << "</div></section>";
}

void results(Html &html, const OutfitSession &session)
{
    // The captions are fetched once and shared by every value on the page.
    const ResultCaptions captions = session.resultCaptions();
    html << "<section class=\"group\"><h2>Параметры после одевания</h2><div class=\"params\">";
    // Attack through Luck inclusive, in the enum's order, so the totals between them must be the
    // parameters.
    for (int t = vocab::Attack; t <= vocab::Luck; ++t)
        resultWithIcon(html, captions, vocab::Total(t));
    html << "</div><p class=\"pair\"><span>ОА:</span> ";
    resultValue(html, captions, vocab::AmmoPoints);
    html << "</p><p class=\"pair\"><span>Уровень:</span> ";
    resultValue(html, captions, vocab::RequiredLevel);
    html << "</p><h3>Дополнительные свойства:</h3><div class=\"memo\" data-control=\"Memo1\">";
    for (const QString &line : session.memo())
        (html << "<div>").text(line) << "</div>";
    html << "</div></section><section class=\"group\"><h2>Цена покупки:</h2><div class=\"prices\">";
    // Gold through Gems inclusive, the purchase prices.
    for (int t = vocab::Gold; t <= vocab::Gems; ++t)
        resultWithIcon(html, captions, vocab::Total(t));
    html << "</div></section><div class=\"singles\"><section class=\"group\"><h2>Цена за один бой:</h2>";
    resultWithIcon(html, captions, vocab::PricePerBattle);
    html << "</section><section class=\"group\"><h2>Цена починки:</h2>";
    resultWithIcon(html, captions, vocab::RepairPrice);
    html << "</section></div>";
}

QString backToRoom(const QString &code)
{
    // Without a code, Close leads to the site root; otherwise to the room of that outfit.
    return u"<nav class=\"buttons\"><a class=\"button\" href=\"%1\">Закрыть</a></nav>"_s.arg(
        esc(code.isEmpty() ? u"/"_s : outfitAddress(code)));
}

} // namespace

QString outfitAddress(const QString &code)
{
    return u"/?outfit="_s + enc(code);
}

QByteArray mainPage(const OutfitSession &session, const QString &code, const QStringList &errors)
{
    const QByteArray link = linkCode(code);
    // Example: a 100-byte link reserves 24576 + 3200 bytes, since the link repeats in every action
    // and slot link.
    Html html(qsizetype(24) * 1024 + qsizetype(32) * link.size()); // the code stands in every link
    html.startPage(kTitle) << "<main class=\"room\"><h1>";
    html.text(kTitle) << "</h1>" << errorBlock(errors).toUtf8() << "<div class=\"columns\">";
    dollAndSlots(html, session, link);
    factionAndBase(html, session, link);
    html << "<div class=\"resultcolumn\">";
    results(html, session);
    html << "<p class=\"setlabel\" data-control=\"Label29\">";
    html.text(session.setLabel()) << "</p></div></div><nav class=\"buttons\"><a class=\"button\" href=\"";
    // Reset is an action on the outfit. The other buttons open pages that carry the code, and the
    // comparison receives it as outfit A.
    actionHref(html, link)
        << "action=reset\">СБРОС</a><a class=\"button\" href=\"/sets?outfit=" << link
        << "\" title=\"Надеть комплект целиком из таблицы комплектов\">Надеть комплект…</a>"
           "<a class=\"button\" href=\"/browse?outfit="
        << link << "\">Каталог предметов</a><a class=\"button\" href=\"/optimize?outfit=" << link
        << "\">Подобрать образ</a><a class=\"button\" href=\"/compare?a=" << link
        << "\">Сравнение образов</a><a class=\"button\" href=\"/about\">О ПРОГРАММЕ</a></nav></main>";
    return html.endPage();
}

QByteArray itemChooser(OutfitSession &session, const QString &code, const ItemChooserView &view,
                       const QStringList &errors)
{
    // The slot indexes kSlotKinds here without a range check, so it must already be a valid slot.
    const int slot = view.slot;
    const QString &details = view.detailsOf;
    const QString back = outfitAddress(code);
    QString body = u"<main class=\"chooser\"><h1>Выбор предмета</h1>"_s + errorBlock(errors) + u"<p class=\"kind\">"_s
        + esc(vocab::kSlotKinds[size_t(slot)]) + u"</p>"_s;
    // The details panel appears only when one item was asked about.
    if (!details.isEmpty()) {
        body += u"<section class=\"group details\"><h2>Предмет: "_s + esc(details)
            + u"</h2><h3>Изменения параметров:</h3><div class=\"params\">"_s;
        for (const Caption &c : view.details.captions)
            body += u"<span class=\"pair\" data-control=\"%1\">%2</span>"_s.arg(c.control, esc(c.text));
        body += u"</div><h3>Дополнительные свойства:</h3><div class=\"memo\">"_s;
        for (const QString &line : view.details.memo)
            body += u"<div>"_s + esc(line) + u"</div>"_s;
        // OK puts on the item the panel shows. Its address is built with plain '&' and then
        // escaped as a whole.
        body += u"</div><a class=\"button\" href=\"%1\">OK</a></section>"_s.arg(
            esc(actionAddress(code, u"action=choose&slot=%1&item=%2"_s.arg(slot).arg(enc(details)))));
    }
    // Remove clears the slot through the choose action; Cancel returns to the room unchanged.
    body += u"<nav class=\"buttons\"><a class=\"button\" href=\"%1\">Убрать вещь</a>"
            "<a class=\"button\" href=\"%2\">Cancel</a></nav><ul class=\"items\">"_s.arg(
                esc(actionAddress(code, u"action=choose&slot=%1&button=remove"_s.arg(slot))), esc(back));
    for (const QString &name : view.entries) {
        // The whole row puts the item on. %1 fills both the data attribute and the shown name.
        body += u"<li><a class=\"item\" data-item=\"%1\" href=\"%2\"><img src=\"%3\" alt=\"\" width=\"50\" "
                "height=\"50\" loading=\"lazy\"><span class=\"name\">%1</span><span class=\"prices\">"_s.arg(
                    esc(name), esc(actionAddress(code, u"action=choose&slot=%1&item=%2"_s.arg(slot).arg(enc(name)))),
                    pictureAddress(PictureStore::relativePath(name)));
        const auto prices = session.priceLine(name);
        // Prices are indexed like the resource columns, and only known, positive prices are shown.
        for (size_t r = 0; r < prices.size(); ++r)
            if (prices[r] && *prices[r] > 0)
                body += iconImage(vocab::Total(r), vocab::kResourceColumns[r]) + QString::number(*prices[r]);
        // The "?" link reopens this chooser with the item named, which shows its details panel. It
        // is written with "&amp;" directly since its values are encoded.
        body += u"</span></a><a class=\"more\" href=\"/choose?outfit=%1&amp;slot=%2&amp;item=%3\" "
                "aria-label=\"Подробнее: %4\">?</a></li>"_s.arg(enc(code))
                    .arg(slot)
                    .arg(enc(name), esc(name));
    }
    return page(u"Выбор предмета"_s, body + u"</ul></main>"_s);
}

QByteArray setChooser(const QString &code, const QStringList &names, const QStringList &errors)
{
    QString body = u"<main class=\"chooser\"><h1>Выбор сета</h1>"_s + errorBlock(errors) + u"<ul class=\"sets\">"_s;
    for (const QString &name : names)
        body += u"<li><a class=\"item\" data-set=\"%1\" href=\"%2\">%1</a></li>"_s.arg(
            esc(name), esc(actionAddress(code, u"action=set&name="_s + enc(name))));
    // "No" returns to the room without putting on any set.
    body += u"</ul><nav class=\"buttons\"><a class=\"button\" href=\"%1\">No</a></nav></main>"_s.arg(
        esc(outfitAddress(code)));
    return page(u"Выбор сета"_s, body);
}

QByteArray comparison(const QString &codeA, const QString &codeB, const comparison::Comparison *compared,
                      const QStringList &errors)
{
    // The form sends both codes to /compare by GET, refilled with whatever was entered last.
    QString body = u"<main class=\"wide\"><h1>Сравнение образов</h1>"_s + errorBlock(errors)
        + u"<form class=\"codes\" action=\"/compare\" method=\"get\"><label>A: <input name=\"a\" value=\"%1\" "
          "size=\"30\"></label><label>B: <input name=\"b\" value=\"%2\" size=\"30\"></label>"
          "<button class=\"button\" type=\"submit\">OK</button></form>"_s.arg(esc(codeA), esc(codeB));
    // With no comparison given, the page shows only the form and the close link.
    if (compared) {
        body += u"<table class=\"compare\"><thead><tr><th></th><th><a href=\"%1\">A: запомненный</a></th>"
                "<th><a href=\"%2\">B: надетый</a></th><th>B − A</th></tr></thead><tbody>"_s.arg(
                    esc(outfitAddress(codeA)), esc(outfitAddress(codeB)));
        for (const comparison::Row &row : compared->rows) {
            // The verdict adds a " better" or " worse" class to the difference cell.
            const QString verdict = row.verdict == comparison::Verdict::Better ? u" better"_s
                : row.verdict == comparison::Verdict::Worse                    ? u" worse"_s
                                                                               : QString();
            // The difference appears only when both outfits were evaluated. Positive values get a
            // plus: 5 shows "+5", -3 shows "-3", 0 shows "0".
            const QString difference = !compared->bothEvaluated() ? QString()
                : row.difference > 0                              ? u"+"_s + QString::number(row.difference)
                                                                  : QString::number(row.difference);
            body += u"<tr><th scope=\"row\">%1</th><td class=\"value\" data-control=\"A_%2\">%3</td>"
                    "<td class=\"value\" data-control=\"B_%2\">%4</td>"
                    "<td class=\"value%5\" data-control=\"Diff_%2\">%6</td></tr>"_s.arg(
                        esc(captionName(row.result.total)), row.result.control, esc(row.a), esc(row.b), verdict,
                        difference);
        }
        body += u"<tr><th scope=\"row\">Комплект</th><td class=\"setlabel\">%1</td><td class=\"setlabel\">%2</td>"
                "<td></td></tr></tbody></table><h2>Цена перехода от A к B (вещи B, которых нет в A):</h2>"_s.arg(
                    esc(compared->setA), esc(compared->setB));
        // A cost that could not be computed shows its error in place of the prices.
        if (compared->costError)
            body += errorBlock({errorBoxText(*compared->costError)});
        else {
            body += u"<div class=\"prices\">"_s;
            // The resource index r is also used as a Total, so the first totals of the enum must
            // be the resources in column order.
            for (int r = 0; r < vocab::kResourceCount; ++r)
                body += u"<span class=\"result\">"_s + iconImage(vocab::Total(r), vocab::kResourceColumns[size_t(r)])
                    + u"<span class=\"value\" data-control=\"Cost%1\">%2</span></span>"_s.arg(r).arg(
                        compared->switchingCost[size_t(r)]);
            body += u"</div>"_s;
        }
    }
    // Close returns to B's room, or to A's when B is empty.
    return page(u"Сравнение образов"_s, body + backToRoom(codeB.isEmpty() ? codeA : codeB) + u"</main>"_s);
}

QByteArray browser(const QString &code, const BrowseForm &form, const std::vector<BrowseRow> &rows, int listed,
                   const QStringList &errors)
{
    QString body = u"<main class=\"wide\"><h1>Каталог предметов</h1>"_s + errorBlock(errors)
        + u"<form class=\"filters\" action=\"/browse\" method=\"get\"><input type=\"hidden\" name=\"outfit\" "
          "value=\"%1\"><label>Слот: <select name=\"slot\">"_s.arg(esc(code));
    for (int slot = 0; slot < vocab::kSlotCount; ++slot)
        body += u"<option value=\"%1\"%2>%3</option>"_s.arg(slot).arg(slot == form.slot ? u" selected"_s : QString(),
                                                                      esc(vocab::slotTitle(slot)));
    body += u"</select></label><label>Название: <input name=\"filter\" value=\"%1\" placeholder=\"часть названия\">"
            "</label><label>Уровень до: <input name=\"maxLevel\" value=\"%2\" inputmode=\"numeric\" size=\"5\"></label>"
            "<label>Золото до: <input name=\"maxGold\" value=\"%3\" inputmode=\"numeric\" size=\"8\"></label>"
            "<label><input type=\"checkbox\" name=\"onlySets\" value=\"1\"%4> только предметы комплектов</label>"
            "<label>Сортировка: <select name=\"sort\"><option value=\"\">—</option>"_s.arg(
                esc(form.filter), esc(form.maxLevel), esc(form.maxGold), form.onlySets ? u" checked"_s : QString());
    // Sort options use each result's control name as their value; the empty first option means no
    // sorting.
    for (const results::Result &label : results::kResults)
        body += u"<option value=\"%1\"%2>%3</option>"_s.arg(label.control,
                                                            label.control == form.sort ? u" selected"_s : QString(),
                                                            esc(captionName(label.total)));
    // %2 is the number of rows shown and %3 the number listed before any cut.
    body += u"</select></label><label><input type=\"checkbox\" name=\"descending\" value=\"1\"%1> по убыванию</label>"
            "<button class=\"button\" type=\"submit\">OK</button></form><p>Показано %2 из %3</p>"
            "<div class=\"scroll\"><table class=\"browse\"><thead><tr><th>Название</th>"_s
                .arg(form.descending ? u" checked"_s : QString())
                .arg(rows.size())
                .arg(listed);
    for (const results::Result &label : results::kResults)
        body += u"<th>"_s + esc(captionName(label.total)) + u"</th>"_s;
    body += u"</tr></thead><tbody>"_s;
    for (const BrowseRow &row : rows) {
        body += u"<tr><th scope=\"row\"><a data-item=\"%1\" href=\"%2\">%1</a></th>"_s.arg(esc(row.name),
                                                                                           esc(row.putOnAddress));
        // A row with an error gets one cell spanning every result column; any changes still follow
        // it.
        if (row.error)
            body += u"<td colspan=\"%1\">%2</td>"_s.arg(results::kResults.size()).arg(esc(*row.error));
        for (const QString &change : row.changes)
            body += u"<td>"_s + esc(change) + u"</td>"_s;
        body += u"</tr>"_s;
    }
    return page(u"Каталог предметов"_s, body + u"</tbody></table></div>"_s + backToRoom(code) + u"</main>"_s);
}

QByteArray optimizer(const QString &code, const OptimizerForm &form, const std::optional<OptimizerResult> &result,
                     const QStringList &errors)
{
    QString body = u"<main class=\"wide\"><h1>Подобрать образ</h1>"_s + errorBlock(errors)
        + u"<form class=\"filters\" action=\"/optimize\" method=\"get\"><input type=\"hidden\" name=\"outfit\" "
          "value=\"%1\"><fieldset><legend>Веса параметров</legend>"_s.arg(esc(code));
    // One weight field per parameter, named w0, w1 and so on, refilled with the text typed last.
    for (int p = 0; p < vocab::kParameterCount; ++p)
        body += u"<label>%1 <input name=\"w%2\" value=\"%3\" inputmode=\"decimal\" size=\"4\"></label>"_s
                    .arg(esc(vocab::kParameterColumns[size_t(p)]))
                    .arg(p)
                    .arg(esc(form.weights[size_t(p)]));
    // Only gold takes a ceiling here, labelled with the gold resource's column name.
    body += u"</fieldset><fieldset><legend>Не больше</legend><label>Уровень <input name=\"maxLevel\" value=\"%1\" "
            "inputmode=\"numeric\" size=\"5\"></label><label>%2 <input name=\"maxGold\" value=\"%3\" "
            "inputmode=\"numeric\" size=\"8\"></label></fieldset><label><input type=\"checkbox\" "
            "name=\"distinctRings\" value=\"1\"%4> разные кольца</label> <button class=\"button\" type=\"submit\" "
            "name=\"run\" value=\"1\">Подобрать</button></form>"_s.arg(esc(form.maxLevel),
                                                                       esc(vocab::kResourceColumns[vocab::Gold]),
                                                                       esc(form.maxGold),
                                                                       form.distinctRings ? u" checked"_s : QString());
    if (result) {
        body += u"<section class=\"group\"><h2 role=\"status\">%1</h2>"_s.arg(esc(result->status));
        // The slots and the wear button appear only when the result has an address to wear.
        if (!result->wearAddress.isEmpty()) {
            body += u"<ul>"_s;
            for (int slot = 0; slot < vocab::kSlotCount; ++slot)
                body += u"<li>"_s + esc(presentation::slotToolTip(slot, result->slots[size_t(slot)])) + u"</li>"_s;
            body += u"</ul><a class=\"button\" href=\"%1\">Надеть</a>"_s.arg(esc(result->wearAddress));
        }
        body += u"</section>"_s;
    }
    return page(u"Подобрать образ"_s, body + backToRoom(code) + u"</main>"_s);
}

QByteArray about(const CatalogueIdentity &identity, const QString &version)
{
    // The about page shows the version, the catalogue's date and the short hash, all escaped.
    const QString body = u"<main class=\"about\"><h1>О программе</h1><p class=\"bold\">Версия %1</p>"
                         "<p class=\"catalogue\">Каталог от <span data-control=\"CatalogueDate\">%2</span>, "
                         "<span data-control=\"CatalogueHash\">%3</span></p>"
                         "<p>Все права на использованный контент принадлежат разработчикам игры Varnhold</p>"
                         "<nav class=\"buttons\"><a class=\"button\" href=\"/\">OK</a></nav></main>"_s.arg(
                             esc(version), esc(identity.date), esc(identity.shortHash()));
    return page(u"О программе"_s, body);
}

QByteArray errorPage(const QString &title, const QStringList &messages)
{
    // Every error page links back to the root rather than to any outfit.
    return page(title,
                u"<main class=\"room\"><h1>"_s + esc(title) + u"</h1>"_s + errorBlock(messages)
                    + u"<nav class=\"buttons\"><a class=\"button\" href=\"/\">К началу</a></nav></main>"_s);
}

} // namespace pages
