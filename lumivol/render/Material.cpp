/*
 * Ties a set of colour, range and opacity values to a text stored under an index: construction
 * loads it, destruction writes it back. FormatRangeParams and ReadRangeParams share one layout, a
 * line each for Active, Red, Green, Blue, Low, High and Opacity, so a change of order must be made
 * in both.
 */
#include "lumivol/render/Material.h"

#include "lumivol/presets/RangeParams.h"
#include "lumivol/settings/NumericCLocale.h"

#include <QStringList>

#include <cstdlib>

namespace lumivol {

namespace {

// Stored texts longer than this are cut: the workstation's other programs read the
// value into a buffer of that size, so a longer text means the same to all of them.
constexpr int kMaxRangeParamsText = 1023;

}  // namespace

material::material(int index) : Index(index)
{
    const QString text = LoadRangeParams(Index);
    if (text.isEmpty())
        SetDefaultRange();
    else
        ReadRangeParams(text);
}

material::~material()
{
    SaveRangeParams(Index, FormatRangeParams());
}

QString material::FormatRangeParams() const
{
    QString text = QString::number(Active);
    for (float value : {Red, Green, Blue, Low, High, Opacity})
        text += QLatin1Char('\n') + FormatNumber("%f", true, value);
    return text;
}

void material::ReadRangeParams(const QString& text)
{
    // Defaults go in first so that a short text leaves no field unset: three lines replace only
    // Active, Red and Green.
    SetDefaultRange();
    const QStringList lines = text.left(kMaxRangeParamsText).split(QLatin1Char('\n'));
    Active = std::atoi(lines.value(0).toUtf8().constData());
    float* const fields[] = {&Red, &Green, &Blue, &Low, &High, &Opacity};
    for (int i = 0; i < 6 && i + 1 < lines.size(); ++i)
        *fields[i] = static_cast<float>(ParseNumberA(lines.at(i + 1).toUtf8().constData()));
}

void material::SetDefaultRange()
{
    struct Colour {
        float red, green, blue;
    };
    static const Colour kColours[4] = {
        {0.6f, 0.4f, 0.4f}, {0.5f, 0.3f, 0.3f}, {0.4f, 0.2f, 0.2f}, {0.5f, 0.5f, 0.4f}};
    // An index outside 0 to 3 borrows the first colour, while Low and High still follow the index:
    // 2 gives 0.335 to 0.5025.
    const int row = Index >= 0 && Index < 4 ? Index : 0;
    Low = 0.1675f * static_cast<float>(Index);
    High = 0.1675f * static_cast<float>(Index + 1);
    Opacity = 1.0f;
    Red = kColours[row].red;
    Green = kColours[row].green;
    Blue = kColours[row].blue;
    Active = (Index == 1 || Index == 3) ? 1 : 0;
}

}  // namespace lumivol
