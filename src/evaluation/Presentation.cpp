// SPDX-License-Identifier: MIT
#include "evaluation/Presentation.h"

#include <QCoreApplication>

using namespace Qt::StringLiterals;
using namespace vocab;

namespace presentation {
namespace {

// The item chooser's details captions, in the order they are set.
struct DetailLabel {
    QString control;
    QString column;
};
// Each entry pairs a caption control with the item-table column it shows. The array has exactly as
// many entries as DetailCaptions, so filling by index covers every caption.
const std::array<DetailLabel, std::tuple_size_v<DetailCaptions>> kDetailLabels = {{{u"Label26"_s, column::Level},
                                                                                   {u"Label23"_s, column::AmmoPoints},
                                                                                   {u"Label30"_s, kParameterColumns[0]},
                                                                                   {u"Label3"_s, kParameterColumns[1]},
                                                                                   {u"Label4"_s, kParameterColumns[2]},
                                                                                   {u"Label5"_s, kParameterColumns[3]},
                                                                                   {u"Label6"_s, kParameterColumns[4]},
                                                                                   {u"Label7"_s, kParameterColumns[5]},
                                                                                   {u"Label8"_s, kParameterColumns[6]},
                                                                                   {u"Label17"_s, column::Durability}}};
// The parameter captions get a plus sign unless they hold a minus, going
// over them in this order.
const std::array<QString, kParameterCount> kSignOrder = {u"Label3"_s, u"Label30"_s, u"Label4"_s, u"Label5"_s,
                                                         u"Label6"_s, u"Label7"_s,  u"Label8"_s};

// The details' initiative, like the result panel's, has a percent sign.
QString withPercent(const QString &control, QString text)
{
    // Only the control equal to kInitiativeLabel gets the percent suffix, whether the text is "0"
    // or read from the table.
    if (control == kInitiativeLabel)
        text += u'%';
    return text;
}

} // namespace

ResultCaptions resultCaptionsOf(const results::Values &values)
{
    ResultCaptions captions;
    // Entry i pairs kResults[i]'s control with values[i] plus that result's suffix, so the values
    // must follow the order of kResults.
    for (size_t i = 0; i < captions.size(); ++i) {
        const results::Result &result = results::kResults[i];
        // The names are constants of the program: shared, not copied.
        captions[i] = {QString::fromRawData(result.control.data(), result.control.size()),
                       QString::number(values[i]).append(result.suffix)};
    }
    return captions;
}

ResultCaptions resultCaptions(const Totals &totals)
{
    return resultCaptionsOf(results::valuesOf(totals));
}

QString changeText(const results::Result &result, qint64 change)
{
    // Only a positive change gets a plus, because a negative number already carries its minus.
    // Example: 5 gives "+5", -3 gives "-3", and 0 gives "0", each followed by the suffix.
    return (change > 0 ? u"+"_s : QString()) + QString::number(change).append(result.suffix);
}

QString completedSetText(const QString &setName)
{
    return QCoreApplication::translate("Presentation", "Собран комплект\n") + setName;
}

QString slotToolTip(int slot, const QString &item)
{
    // An empty slot is shown with a translated word instead of the empty-slot marker, after the
    // slot's kind.
    const QString worn = item == vocab::kEmptySlot ? QCoreApplication::translate("Presentation", "пусто") : item;
    return vocab::kSlotKinds[size_t(slot)] + u": "_s + worn;
}

DetailCaptions emptyDetailCaptions()
{
    DetailCaptions captions;
    for (size_t i = 0; i < captions.size(); ++i)
        captions[i] = {kDetailLabels[i].control, withPercent(kDetailLabels[i].control, u"0"_s)};
    return captions;
}

void readDetailCaptions(const Dataset &items, DetailCaptions &captions, QStringList &memo)
{
    for (const DetailLabel &label : kDetailLabels)
        captionOf(captions, label.control) = withPercent(label.control,
                                                         conv::textForm(items.GetFieldValue(label.column)));
    memo.clear();
    // The memo is replaced by a single entry, the item's extra text.
    memo.append(conv::textForm(items.GetFieldValue(column::Extra)));
    for (const QString &control : kSignOrder) {
        QString &caption = captionOf(captions, control);
        // Any minus anywhere keeps the caption unchanged. Example: "3" becomes "+3", "0" becomes
        // "+0", and "-2" stays "-2".
        if (!caption.contains(u'-'))
            caption.prepend(u'+');
    }
}

} // namespace presentation
